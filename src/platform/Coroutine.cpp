/*
 * Runs timed sequences by resuming suspended coroutines from two passes per frame. A wait writes
 * its condition and the place to go on from into the Routine, and control falls back to Resume; a
 * later pass finds the routine ready and continues there. A task awaited by another shares its
 * Routine and hands control straight back when it ends. Ended or stopped routines are marked
 * first, and Reap destroys them once no pass is under way.
 */
#include "platform/Coroutine.h"

#include <algorithm>
#include <exception>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace {
Scheduler* g_current = nullptr;
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // The awaiting task goes on within the same resume call. Only a routine's outermost task gets
  // past this line; its frame stays suspended until the scheduler destroys it.
  if (p.continuation) return p.continuation;
  if (p.routine) p.routine->finished = true;
  return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
  if (continuation) {
    failure = std::current_exception();
    return;
  }
  try {
    // Rethrown only to sort it by type; the task then reaches its final suspend and the routine
    // counts as finished.
    throw;
  } catch (const std::exception& e) {
    Log::Write(LogLevel::Error, std::string("Timed sequence failed: ") + e.what());
  } catch (...) {
    Log::Write(LogLevel::Error, "Timed sequence failed");
  }
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Task::~Task() {
  if (h_) h_.destroy();
}

void Task::await_resume() const {
  if (h_ && h_.promise().failure) std::rethrow_exception(h_.promise().failure);
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  // With the routine passed down, a wait inside the inner task is recorded in the same Routine,
  // whose resumePoint is then the inner frame.
  h_.promise().routine = parent.promise().routine;
  h_.promise().continuation = parent;
  return h_;
}

bool Coroutine::IsRunning() const {
  Scheduler* s = Scheduler::Current();
  return id_ != 0 && s && s->IsRunning(id_);
}

void Coroutine::await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept {
  uint64_t id = id_;
  detail::SuspendOn(h, WaitKind::Condition, 0, [id] {
    Scheduler* s = Scheduler::Current();
    return !s || !s->IsRunning(id);
  });
}

void detail::SuspendOn(std::coroutine_handle<Task::promise_type> h, WaitKind kind, double until,
                       std::function<bool()> condition) {
  Routine* r = h.promise().routine;
  if (!r) return;  // a task awaited outside any routine never resumes
  r->resumePoint = h;
  r->wait = kind;
  r->until = until;
  r->condition = std::move(condition);
  r->notBeforeFrame = Time::frameCount() + 1;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  detail::SuspendOn(h, WaitKind::GameTime, Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  detail::SuspendOn(h, WaitKind::RealTime, Time::state().unscaledTime + seconds);
}

Scheduler::Scheduler() { g_current = this; }

Scheduler::~Scheduler() {
  // Destroying the frames runs the destructors of their locals, which can still reach this
  // scheduler through Current() because g_current is reset afterwards.
  Clear();
  if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::Current() { return g_current; }

Coroutine Scheduler::Start(Component* owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return {};
  auto r = std::make_unique<Routine>();
  r->id = nextId_++;
  r->owner = owner;
  r->top = h;
  r->resumePoint = h;
  h.promise().routine = r.get();
  Routine& ref = *r;
  routines_.push_back(std::move(r));
  // Reap may free the routine if the task ended without waiting, so the id is copied first.
  uint64_t id = ref.id;
  Resume(ref);
  Reap();
  return Coroutine(id);
}

void Scheduler::Resume(Routine& r) {
  r.wait = WaitKind::None;
  r.running = true;
  r.resumePoint.resume();
  r.running = false;
  // When a routine stops itself, the Reap inside Stop passes over it as running and clears the
  // flag; raising it again gets the routine collected.
  if (r.finished || r.stopped) reapPending_ = true;
}

void Scheduler::Stop(uint64_t id) {
  for (auto& r : routines_)
    if (r->id == id) {
      r->stopped = true;
      reapPending_ = true;
    }
  Reap();
}

void Scheduler::StopAllOf(const Component* owner) {
  for (auto& r : routines_) {
    Component* o = r->owner.get();
    // Routines whose owner is already gone are stopped along the way.
    if (o == owner || !o) {
      r->stopped = true;
      reapPending_ = true;
    }
  }
  Reap();
}

bool Scheduler::IsRunning(uint64_t id) const {
  for (const auto& r : routines_)
    if (r->id == id) return !r->finished && !r->stopped;
  return false;
}

bool Scheduler::Ready(const Routine& r, bool endOfFrame) const {
  if (r.finished || r.stopped || r.running) return false;
  // End-of-frame waits do not look at notBeforeFrame, so one begun in the frame phase resumes at
  // the end of that same frame.
  if (endOfFrame) return r.wait == WaitKind::EndOfFrame;
  if (r.wait == WaitKind::EndOfFrame) return false;
  if (Time::frameCount() < r.notBeforeFrame) return false;
  switch (r.wait) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameTime:
      return Time::timeAsDouble() >= r.until;
    case WaitKind::RealTime:
      return Time::state().unscaledTime >= r.until;
    case WaitKind::Condition:
      return !r.condition || r.condition();
    default:
      return true;
  }
}

void Scheduler::RunFramePhase() {
  // Routines started during this pass wait for the next one.
  iterating_ = true;
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // The reference stays valid when a resumed routine starts others and the vector grows, since
    // the vector holds pointers.
    Routine& r = *routines_[i];
    if (!r.owner) {
      r.stopped = true;
      reapPending_ = true;
      continue;
    }
    if (Ready(r, false)) Resume(r);
  }
  iterating_ = false;
  Reap();
}

void Scheduler::RunEndOfFrame() {
  iterating_ = true;
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Routine& r = *routines_[i];
    // A routine without an owner is passed over here; the next frame phase stops it.
    if (r.owner && Ready(r, true)) Resume(r);
  }
  iterating_ = false;
  Reap();
}

void Scheduler::Reap() {
  // Removing entries during a pass would shift those not yet visited.
  if (!reapPending_ || iterating_) return;
  // Destroying a frame may run destructors that stop other routines; collect first.
  std::vector<std::unique_ptr<Routine>> dead;
  for (auto& r : routines_)
    if ((r->finished || r->stopped) && !r->running) dead.push_back(std::move(r));
  routines_.erase(std::remove(routines_.begin(), routines_.end(), nullptr), routines_.end());
  reapPending_ = false;
  // Destroying the outermost frame also destroys the inner tasks it holds. The flag is already
  // down, so a Stop from a destructor can raise it again.
  for (auto& r : dead) r->top.destroy();
}

void Scheduler::Clear() {
  // The list is taken out first, so a Stop from a destructor finds it empty.
  std::vector<std::unique_ptr<Routine>> all = std::move(routines_);
  routines_.clear();
  for (auto& r : all) r->top.destroy();
}

}  // namespace engine

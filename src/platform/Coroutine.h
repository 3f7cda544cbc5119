// Timed sequences: cooperative routines written as C++20 coroutines.
//
//   engine::Task Blink() {
//     co_await engine::WaitForSeconds{0.5f};
//     co_await engine::WaitForSecondsRealtime{1.f};   // runs while time scale is 0
//     co_await engine::WaitUntil{[&] { return done; }};
//     co_await engine::NextFrame{};
//     co_await engine::WaitForEndOfFrame{};
//     co_await OtherTask();                           // runs the other task to its end
//                                                     // (what it throws comes out here)
//   }
//   StartCoroutine(Blink());                          // from a component
//
// Rules:
// - A task belongs to the component that started it. It ends when that
//   component is destroyed or its object becomes inactive; disabling the
//   component alone does not stop it.
// - StartCoroutine runs the task at once up to its first wait.
// - Resume order within a frame: once after all Update calls and before any
//   LateUpdate, routines in the order they were started; WaitForEndOfFrame
//   routines resume after the frame is drawn. A routine resumes at most once
//   per phase, and never in the frame in which it began waiting (a wait of 0
//   seconds lasts one frame).
// - Game-time waits read the scaled clock: with time scale 0 they never end.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace engine {

class Component;
struct Routine;

class Task {
 public:
  struct promise_type {
    Routine* routine = nullptr;
    std::coroutine_handle<> continuation;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // In an awaited task the exception is kept and rethrown in the awaiting
    // one (which may catch it); a routine's own task logs it and ends.
    void unhandled_exception();
    std::exception_ptr failure;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Awaiting a task runs it inside the awaiting routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const;  // rethrows what the task threw

  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

// What a routine waits for.
enum class WaitKind { None, NextFrame, GameTime, RealTime, Condition, EndOfFrame, Routine };

// One started task. Owned by the scheduler.
struct Routine {
  uint64_t id = 0;
  Ref<Component> owner;
  Task::Handle top;
  std::coroutine_handle<> resumePoint;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t notBeforeFrame = 0;
  std::function<bool()> condition;
  uint64_t awaitedRoutine = 0;
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

// A started task as its owner sees it: a handle to stop it or to wait for it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return id_ != 0; }

  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
  void await_resume() const noexcept {}

 private:
  uint64_t id_ = 0;
};

namespace detail {
void SuspendOn(std::coroutine_handle<Task::promise_type> h, WaitKind kind, double until,
               std::function<bool()> condition = {});
}

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::SuspendOn(h, WaitKind::Condition, 0, condition);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    auto c = condition;
    detail::SuspendOn(h, WaitKind::Condition, 0, [c] { return !c(); });
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::SuspendOn(h, WaitKind::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    detail::SuspendOn(h, WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Runs every routine of the engine. The engine calls the two phases.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Coroutine Start(Component* owner, Task task);
  void Stop(uint64_t id);
  void StopAllOf(const Component* owner);
  bool IsRunning(uint64_t id) const;

  void RunFramePhase();  // after Update
  void RunEndOfFrame();  // after rendering
  size_t count() const { return routines_.size(); }
  void Clear();

  static Scheduler* Current();

 private:
  friend void detail::SuspendOn(std::coroutine_handle<Task::promise_type>, WaitKind, double, std::function<bool()>);
  void Resume(Routine& r);
  bool Ready(const Routine& r, bool endOfFrame) const;
  void Reap();

  std::vector<std::unique_ptr<Routine>> routines_;
  uint64_t nextId_ = 1;
  bool reapPending_ = false;
  bool iterating_ = false;
};

}  // namespace engine

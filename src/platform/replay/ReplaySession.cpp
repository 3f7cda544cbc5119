#include "platform/replay/ReplaySession.h"

#include <memory>
#include <utility>

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {

struct Recording {
  std::unique_ptr<Replay> header;
  ReplayWriter writer;
  std::string Bytes() const { return header ? writer.Bytes(*header) : std::string(); }
};

struct Session {
  Recording whole, run, endedRun;
  // The run asked for, from the first frame after the one it was asked in
  // (that frame belongs to the run that ends, or the menu before).
  std::unique_ptr<Replay> runToStart;
  uint64_t runAskedIn = 0;
  bool runEnds = false;
  FrameInput consumed;
  std::unique_ptr<Replay> playing;
  size_t next = 0;
};

Session& S() {
  static Session s;
  return s;
}

// Touches were recorded in the recording's screen pixels; another screen
// size gets them at the same place of the view.
FrameInput OnThisScreen(const Replay& r, FrameInput in) {
  const int w = Screen::width(), h = Screen::height();
  if (w == r.screenWidth && h == r.screenHeight) return in;
  for (auto& t : in.touches)
    t.position = {t.position.x * static_cast<float>(w) / static_cast<float>(r.screenWidth),
                  t.position.y * static_cast<float>(h) / static_cast<float>(r.screenHeight)};
  return in;
}

void StartAskedRun() { S().run = {std::move(S().runToStart), ReplayWriter{}}; }

}  // namespace

Replay* ReplaySession::recording() { return S().whole.header.get(); }
std::string ReplaySession::RecordedBytes() { return S().whole.Bytes(); }
size_t ReplaySession::framesRecorded() { return S().whole.writer.frameCount(); }
Replay* ReplaySession::run() { return S().run.header.get(); }
std::string ReplaySession::RunBytes() { return S().run.Bytes(); }
Replay* ReplaySession::endedRun() { return S().endedRun.header.get(); }
std::string ReplaySession::EndedRunBytes() { return S().endedRun.Bytes(); }
size_t ReplaySession::endedRunFrames() { return S().endedRun.header ? S().endedRun.writer.frameCount() : 0; }

void ReplaySession::StartRun(Replay header) {
  if (!S().whole.header) return;
  header.frames.clear();
  S().runToStart = std::make_unique<Replay>(std::move(header));
  S().runAskedIn = Time::frameCount();
}

void ReplaySession::EndRun() { S().runEnds = S().run.header != nullptr; }

const Replay* ReplaySession::playing() { return S().playing.get(); }
size_t ReplaySession::framesPlayed() { return S().next; }

void ReplaySession::StartRecording(Replay header) {
  header.frames.clear();
  S().whole = {std::make_unique<Replay>(std::move(header)), ReplayWriter{}};
  Input::SetFrameObserver([](const FrameInput& in) { S().consumed = in; });
}

void ReplaySession::StartPlaying(Replay replay) {
  S().playing = std::make_unique<Replay>(std::move(replay));
  S().next = 0;
  Input::SetFrameSource([] {
    const Replay& r = *S().playing;
    return S().next < r.frames.size() ? OnThisScreen(r, r.frames[S().next].input) : FrameInput{};
  });
}

bool ReplaySession::BeforeFrame(float& dt) {
  const Replay* r = S().playing.get();
  if (!r) return true;
  if (S().next >= r->frames.size()) return false;
  const ReplayFrame& f = r->frames[S().next];
  // Presses went in between frames when recorded, so they do here too.
  for (const std::string& path : f.input.presses) Input::InjectPress(path);
  dt = f.dt;
  return true;
}

void ReplaySession::AfterFrame(float dt) {
  if (S().playing) ++S().next;
  if (!S().whole.header) return;
  ReplayFrame frame{dt, std::move(S().consumed)};
  S().consumed = {};
  // Asked for before this frame (the play's first scene is a run's): this frame is its first.
  if (S().runToStart && S().runAskedIn < Time::frameCount()) StartAskedRun();
  if (S().run.header) S().run.writer.Add(frame);
  S().whole.writer.Add(frame);
  if (std::exchange(S().runEnds, false)) S().endedRun = std::exchange(S().run, Recording{});
  if (S().runToStart) StartAskedRun();
}

void ReplaySession::Stop() {
  Input::SetFrameObserver(nullptr);
  Input::SetFrameSource(nullptr);
}

void ReplaySession::Reset() {
  Stop();
  S() = Session{};
}

}  // namespace engine

#include "platform/Engine.h"
#include "platform/ads/AdNetwork.h"
#include "platform/backend/Connection.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/Component.h"
#include "platform/KeyValueStore.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;

std::string FindAssets(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("ZUPI_ASSETS")) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the executable's folder until one holds assets/scenes, so /game/build/bin/app
    // finds /game/assets. The root is its own parent, which ends the loop before the root itself
    // is tried.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path())
      if (std::filesystem::exists(dir / "assets" / "scenes")) return (dir / "assets").string();
  }
  return "assets";
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  g_engine = this;
  Time::Reset();
  World::SetCurrent(&world_);
  SceneManager::Reset();
  Log::SetEcho(options_.logToStderr);
  Log::SetClock([] { return Time::timeAsDouble(); });
  if (!options_.logFile.empty()) Log::SetFile(options_.logFile);
  Assets::SetRoot(FindAssets(options_.assetsDir));
  if (options_.seed)
    Random::ForceSeed(*options_.seed);
  else
    Random::ClearForcedSeed();
}

Engine::~Engine() {
  // The world is emptied first, while the scheduler, the systems and both current pointers are
  // still there for any component code this triggers.
  world_.DestroyEverything();
  scheduler_.Clear();
  systems_.clear();
  Assets::ClearTemplates();
  if (World::Current() == &world_) World::SetCurrent(nullptr);
  if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::Current() { return g_engine; }

KeyValueStore& Engine::store() {
  if (!store_) {
    std::string dir = options_.dataDir.empty() ? KeyValueStore::DefaultFolder() : options_.dataDir;
    store_ = std::make_unique<KeyValueStore>(
        dir, [](int level, const std::string& text) { Log::Write(static_cast<LogLevel>(level), text); });
  }
  return *store_;
}

void Engine::Frame(float realDelta) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<float, std::milli>(d).count(); };
  auto frameStart = Clock::now();
  World::PhaseScope inFrame(world_);
  // Backend answers that arrived since the last frame run their callbacks here.
  backend::Connection::Poll();
  AdNetwork::Update();
  for (auto& s : systems_) s->BeginFrame();

  Time::State& t = Time::state();
  float real = std::max(0.f, realDelta);
  t.frameCount++;
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  // A slow frame must not snowball, and the game clock must not run ahead of
  // physics: the scaled delta is capped at what the fixed steps of one frame
  // can simulate, so the accumulator never holds more than one step's rest.
  const float stepCap = static_cast<float>(kMaxFixedStepsPerFrame) * t.fixedDeltaTime;
  t.deltaTime = std::min(real * t.timeScale, std::min(t.maximumDeltaTime, stepCap));
  t.time += t.deltaTime;

  world_.RunStarts();
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-7 && t.timeScale > 0) {
    // Rounding can leave a hair over a full step after the last one: it waits
    // for the next frame rather than being dropped.
    if (steps++ >= kMaxFixedStepsPerFrame) break;
    t.inFixedStep = true;
    world_.RunFixedUpdate();
    for (auto& s : systems_) s->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
    t.fixedAccumulator -= t.fixedDeltaTime;
    world_.RunStarts();
  }

  world_.RunStarts();
  world_.RunUpdate();
  scheduler_.RunFramePhase();
  world_.RunLateUpdate();
  world_.RunDelayedDestroys(t.time);

  auto renderStart = Clock::now();
  for (auto& s : systems_) s->Render();
  auto renderEnd = Clock::now();
  scheduler_.RunEndOfFrame();

  world_.Flush();
  if (SceneManager::hasPendingLoad()) {
    for (auto& s : systems_) s->SceneLoading(SceneManager::pendingScene());
    if (SceneManager::ApplyPendingLoad(world_)) AfterSceneChange();
    world_.Flush();
  }
  lastRenderMs_ = ms(renderEnd - renderStart);
  lastUpdateMs_ = ms(Clock::now() - frameStart) - lastRenderMs_;
}

void Engine::AfterSceneChange() {
  // A scene never inherits a freeze (pause, continue offer) from the one it replaced.
  Time::SetTimeScale(1);
  for (auto& s : systems_) s->SceneLoaded(SceneManager::ActiveSceneName());
}

bool Engine::LoadSceneNow(const std::string& name) {
  for (auto& s : systems_) s->SceneLoading(name);
  bool ok = SceneManager::LoadNow(world_, name);
  if (ok) AfterSceneChange();
  world_.Flush();
  return ok;
}

void Engine::RunFor(float seconds, float dt) {
  // Aiming a microsecond short keeps rounding in the summed deltas from costing an extra frame.
  double end = Time::timeAsDouble() + seconds - 1e-6;
  int guard = 0;
  while (Time::timeAsDouble() < end && !quitRequested_) {
    Frame(dt);
    // With time scale 0 game time stands still: count frames instead.
    if (Time::timeScale() == 0 && ++guard > static_cast<int>(seconds / dt) + 1) break;
  }
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame(dt);
}

// The component's own world, which for a template's part is the prototype world.
void Destroy(Component* c, float delay) {
  if (c && c->gameObject()) c->gameObject()->world()->Destroy(c, delay);
}

}  // namespace engine

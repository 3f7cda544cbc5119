#include "platform/App.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/AppHooks.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ExportAudio.h"
#include "platform/backend/Connection.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {

constexpr float kHeadlessDelta = 1.f / 60.f;

// Screenshots asked for on the command line, taken in time order.
class Screenshots {
 public:
  explicit Screenshots(std::vector<std::pair<std::string, double>> shots) : shots_(std::move(shots)) {
    std::stable_sort(shots_.begin(), shots_.end(), [](auto& a, auto& b) { return a.second < b.second; });
  }
  // Headless frames are drawn only when one is due at the end of this frame.
  bool DueBy(double t) const { return next_ < shots_.size() && shots_[next_].second <= t + 1e-6; }
  // False if a screenshot could not be written (the renderer logs why).
  bool TakeDue(Renderer& r, double now) {
    bool ok = true;
    while (DueBy(now)) {
      const auto& [file, at] = shots_[next_++];
      if (r.SaveScreenshot(file))
        Log::Write(LogLevel::Log, "screenshot " + file + " at " + std::to_string(now));
      else
        ok = false;
    }
    return ok;
  }
  // False (and an error for each) if the run ended before some were due.
  bool ReportMissed(double now) const {
    for (size_t i = next_; i < shots_.size(); ++i)
      Log::Write(LogLevel::Error, "screenshot " + shots_[i].first + " at " + std::to_string(shots_[i].second) +
                                      " was not taken: the run ended at " + std::to_string(now));
    return next_ == shots_.size();
  }

 private:
  std::vector<std::pair<std::string, double>> shots_;
  size_t next_ = 0;
};

// Fills FrameStats::sceneChanges from the frames as they end.
class SceneChangeWatch {
 public:
  void FrameEnded(FrameStats& stats, float ms) {
    const size_t loads = SceneManager::LoadedHistory().size();
    if (loads != loads_) {
      loads_ = loads;
      following_ = 0;
      if (stats.sceneChanges.size() >= FrameStats::kMaxSceneChanges) return;
      stats.sceneChanges.push_back({SceneManager::ActiveSceneName(), Time::state().unscaledTime, ms, 0, 0});
      following_ = FrameStats::kFramesAfterLoad + 1;
      return;
    }
    if (following_ == 0) return;
    FrameStats::SceneChange& change = stats.sceneChanges.back();
    if (following_-- == FrameStats::kFramesAfterLoad + 1)
      change.firstMs = ms;
    else
      change.worstAfterMs = std::max(change.worstAfterMs, ms);
  }

 private:
  size_t loads_ = SceneManager::LoadedHistory().size();
  int following_ = 0;
};

bool InitSdl(bool headless) {
  if (headless) {
    // With no display SDL would probe Wayland and complain; a hidden dummy window does.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (!headless) flags |= SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_HAPTIC;
  if (SDL_Init(flags) != 0) {
    std::fprintf(stderr, "zupi: SDL: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are fingers, not a mouse
  return true;
}

// Returns false when the window asked to close.
bool PumpEvents(Renderer& renderer, InputSystem& input) {
  SDL_Event e;
  bool keepGoing = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        keepGoing = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer.OnWindowResized();
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_SENSORUPDATE:
        if (e.type == SDL_CONTROLLERDEVICEADDED) input.OpenDevices();
        Input::HandleEvent(e);
        break;
      default:
        Input::HandleEvent(e);
        break;
    }
  }
  return keepGoing;
}

void OpenBackend(const CommandLine& cl, Engine& engine) {
  backend::ConnectionSettings s;
  s.serverAddress = backend::Connection::ChooseServer(cl.backendUrl, engine.store());
  if (engine.store().persistent()) s.dataFolder = std::filesystem::path(engine.store().path()).parent_path().string();
  s.titleDataFolder = Assets::Path("data/backend");
  s.titleId = ZUPI_BACKEND_TITLE_ID;
  backend::Connection::Open(s);
  backend::Connection::SetLockstep(cl.headless);
}

int RunGame(const CommandLine& cl, Engine& engine) {
  InputScript script;
  if (!cl.inputScript.empty()) {
    std::string error;
    script = InputScript::Load(cl.inputScript, error);
    if (!error.empty()) {
      std::fprintf(stderr, "zupi: --input-script %s\n", error.c_str());
      return 2;
    }
  }
  // Input first: every other system reads it in its own BeginFrame.
  InputSystem& input = engine.AddSystem<InputSystem>();
  engine.AddSystem<PhysicsWorld2D>();
  RendererOptions ro;
  ro.headless = cl.headless;
  Renderer& renderer = engine.AddSystem<Renderer>(ro);
  if (!renderer.ok()) {
    std::fprintf(stderr, "zupi: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  if (cl.drawAll) renderer.SetDrawEveryFrame(true);
  engine.AddSystem<AudioSystem>(cl.headless);
  Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
  Screenshots shots(cl.screenshots);

  OpenBackend(cl, engine);
  AppHooks::RunStart(engine, cl);
  if (!engine.LoadSceneNow(cl.scene)) return 1;

  FrameStats stats;
  SceneChangeWatch sceneChanges;
  bool outputsWritten = true;
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!engine.quitRequested()) {
    if (!PumpEvents(renderer, input)) break;
    float dt = kHeadlessDelta;
    if (!cl.headless) {
      Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<float>((now - last) / freq);
      last = now;
      if (dt <= 0) dt = kHeadlessDelta;
    }
    // Scripted input and screenshots follow play time (the unscaled clock).
    double frameEnd = Time::state().unscaledTime + dt;
    script.ApplyUpTo(frameEnd);
    if (shots.DueBy(frameEnd)) renderer.RequestDraw();
    // The service commits (and syncs) before it answers: waited for here,
    // that is not counted as the frame's update.
    stats.backendWait.Add(static_cast<float>(backend::Connection::AwaitLockstep()));
    engine.Frame(dt);
    stats.frames++;
    stats.update.Add(engine.lastUpdateMs());
    stats.render.Add(engine.lastRenderMs());
    sceneChanges.FrameEnded(stats, engine.lastUpdateMs() + engine.lastRenderMs());
    outputsWritten &= shots.TakeDue(renderer, Time::state().unscaledTime);
    if (cl.seconds && Time::state().unscaledTime >= *cl.seconds - 1e-6) break;
    if (cl.headless && cl.realtime) {
      // Paced like a display: game time keeps to the wall clock.
      double spent = (SDL_GetPerformanceCounter() - last) / freq;
      if (spent < kHeadlessDelta) SDL_Delay(static_cast<Uint32>((kHeadlessDelta - spent) * 1000));
      last = SDL_GetPerformanceCounter();
    }
    if (!cl.headless && renderer.sdl()) {
      // Without vsync keep to about 60 frames a second rather than spin.
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(renderer.sdl(), &info) == 0 && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
        double spent = (SDL_GetPerformanceCounter() - last) / freq;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
      }
    }
  }
  outputsWritten &= shots.ReportMissed(Time::state().unscaledTime);
  // Let the last reports of the run leave (and their answers arrive) before
  // the summary is written and the process ends.
  backend::Connection::Drain(3.0);
  outputsWritten &= AppHooks::RunExit(engine, cl, stats);
  backend::Connection::Close();
  return outputsWritten ? 0 : 1;
}

// --dump-store: prints the saved store as JSON, reading only.
int DumpStore(const std::string& folder) {
  std::string why;
  const auto json = KeyValueStore::DumpFolder(folder, why);
  if (!json) {
    std::fprintf(stderr, "zupi: the store in %s cannot be read (%s); it was left as it is\n", folder.c_str(),
                 why.c_str());
    return 1;
  }
  std::printf("%s\n", json->c_str());
  return 0;
}

// Why `path` cannot be written ("" when it can). Checked before a run starts,
// so that a long run does not end with its summary or screenshot lost.
std::string CannotWrite(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path);
  if (fs::is_directory(file, ec)) return "it is a folder";
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
  const bool exists = fs::exists(file, ec);
  const int rc = exists ? ::access(path.c_str(), W_OK) : ::access(folder.c_str(), W_OK | X_OK);
  return rc == 0 ? "" : std::strerror(errno);
}

// The files a run is asked to write; a usage error if one of them cannot be.
bool OutputsWritable(const CommandLine& cl) {
  std::vector<std::pair<const char*, std::string>> outputs;
  if (!cl.logFile.empty()) outputs.emplace_back("--log", cl.logFile);
  if (!cl.summaryFile.empty()) outputs.emplace_back("--summary", cl.summaryFile);
  if (!cl.traceHashFile.empty()) outputs.emplace_back("--trace-hash", cl.traceHashFile);
  for (const auto& shot : cl.screenshots) outputs.emplace_back("--screenshot", shot.first);
  bool ok = true;
  for (const auto& [option, path] : outputs) {
    const std::string why = CannotWrite(path);
    if (why.empty()) continue;
    std::fprintf(stderr, "zupi: %s %s cannot be written: %s\n", option, path.c_str(), why.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace

int RunApp(const CommandLine& cl) {
  if (cl.dumpStore) return DumpStore(cl.dataDir.empty() ? KeyValueStore::DefaultFolder() : cl.dataDir);
  if (!OutputsWritable(cl)) return 2;
  EngineOptions opt;
  opt.assetsDir = cl.assetsDir;
  opt.dataDir = cl.dataDir;
  opt.headless = cl.headless;
  opt.seed = cl.seed;
  opt.logFile = cl.logFile;
  if (!cl.exportAudioDir.empty()) {
    Engine engine(opt);  // resolves the assets folder
    return audio::ExportAllClips(Assets::Root(), cl.exportAudioDir);
  }
  if (!cl.adSettings.empty()) {
    HouseAdSettings ads = HouseAdNetwork::DefaultSettings();
    std::string error;
    if (!HouseAdSettings::Parse(cl.adSettings, ads, error)) {
      std::fprintf(stderr, "zupi: --ads: %s\n", error.c_str());
      return 2;
    }
    HouseAdNetwork::SetDefaultSettings(ads);
    AdNetwork::Reset();
  }
  if (!InitSdl(cl.headless)) return 1;
  int rc;
  {
    Engine engine(opt);
    rc = RunGame(cl, engine);
  }
  SDL_Quit();
  return rc;
}

}  // namespace engine

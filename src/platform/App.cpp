#include "platform/App.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/AppHooks.h"
#include "platform/Engine.h"
#include "platform/Host.h"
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
#include "platform/replay/ReplaySession.h"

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

// The verifier built beside the game, so that the game's own service puts on
// its board only runs it has seen played. A replay being watched or checked
// reports to a scratch service whose board nobody reads.
std::string OwnServiceVerifier() {
#if defined(__EMSCRIPTEN__)
  return {};
#else
  if (ReplaySession::playing()) return {};
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto verifier = exe.parent_path() / "zupi-verify";
  return ::access(verifier.c_str(), X_OK) == 0 ? verifier.string() : std::string();
#endif
}

void OpenBackend(const CommandLine& cl, Engine& engine) {
  backend::ConnectionSettings s;
  s.serverAddress = backend::Connection::ChooseServer(cl.backendUrl, engine.store());
  if (s.serverAddress.empty()) s.verifierPath = OwnServiceVerifier();
  if (engine.store().persistent()) s.dataFolder = std::filesystem::path(engine.store().path()).parent_path().string();
  s.titleDataFolder = Assets::Path("data/backend");
  s.titleId = ZUPI_BACKEND_TITLE_ID;
  backend::Connection::Open(s);
  backend::Connection::SetLockstep(cl.headless);
}

// A recording needs the seed it plays with; without --seed the seeds derive from one of the clock.
uint32_t ClockSeed() {
  return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^ ::getpid());
}

Replay RecordingHeader(const CommandLine& cl) {
  Replay r;
  r.version = Replay::CurrentVersion();
  r.scene = cl.scene;
  r.seed = cl.seed ? *cl.seed : ClockSeed();
  r.seedsDerived = !cl.seed;
  r.screenWidth = Screen::width();
  r.screenHeight = Screen::height();
  r.adSettings = cl.adSettings;
  return r;
}

void StartRecording(const CommandLine& cl) {
  Replay header = RecordingHeader(cl);
  if (const Replay* played = ReplaySession::playing()) {
    // Recording a replay as it plays: the same seeds and ad network, already set up.
    header.seed = played->seed;
    header.seedsDerived = played->seedsDerived;
    header.adSettings = played->adSettings;
    header.midSession = played->midSession;
    header.clocks = played->clocks;
    header.random = played->random;
    header.adState = played->adState;
  } else if (header.seedsDerived) {
    Random::DeriveSeeds(header.seed);
  }
  ReplaySession::StartRecording(std::move(header));
}

// A run's replay continues a session: the clocks, the random sequence and the
// ad network go where they stood as its scene came in, just before it loads.
void ResumeSession() {
  const Replay* r = ReplaySession::playing();
  if (!r || !r->midSession) return;
  Time::state() = r->clocks;
  Random::MoveTo(r->random);
  AdNetwork::Resume(r->adState);
}

void StartPlaying(Replay replay) {
  if (replay.seedsDerived) Random::DeriveSeeds(replay.seed);
  ReplaySession::StartPlaying(std::move(replay));
}

bool SaveRecording(const CommandLine& cl) {
  if (cl.recordFile.empty() || !ReplaySession::recording()) return true;
  std::string error;
  if (WriteReplayFile(ReplaySession::RecordedBytes(), cl.recordFile, error)) return true;
  std::fprintf(stderr, "zupi: --record: %s\n", error.c_str());
  return false;
}

// The game from its first scene to its end, one frame per call, so that the
// host can drive it from its own loop (the browser calls once per animation
// frame and must get control back).
class GameLoop {
 public:
  GameLoop(const CommandLine& cl, const EngineOptions& opt, std::optional<Replay> replay)
      : cl_(cl), engine_(opt), shots_(cl.screenshots), replay_(std::move(replay)) {}

  // 0 when the first scene is loaded and frames may run, else the exit code.
  int Begin() {
    if (!cl_.inputScript.empty()) {
      std::string error;
      script_ = InputScript::Load(cl_.inputScript, error);
      if (!error.empty()) {
        std::fprintf(stderr, "zupi: --input-script %s\n", error.c_str());
        return 2;
      }
    }
    // Input first: every other system reads it in its own BeginFrame.
    input_ = &engine_.AddSystem<InputSystem>();
    engine_.AddSystem<PhysicsWorld2D>();
    RendererOptions ro;
    ro.headless = cl_.headless;
    renderer_ = &engine_.AddSystem<Renderer>(ro);
    if (!renderer_->ok()) {
      std::fprintf(stderr, "zupi: no renderer: %s\n", SDL_GetError());
      return 1;
    }
    if (cl_.drawAll) renderer_->SetDrawEveryFrame(true);
    engine_.AddSystem<AudioSystem>(cl_.headless);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // After the input system: it starts from a clean slate.
    if (replay_) StartPlaying(std::move(*replay_));
    // A player's game always records, so that a run can be watched again.
    if (!cl_.recordFile.empty() || (!cl_.headless && !ReplaySession::playing())) StartRecording(cl_);
    OpenBackend(cl_, engine_);
    AppHooks::RunStart(engine_, cl_);
    host::Started(engine_);
    ResumeSession();
    if (!engine_.LoadSceneNow(cl_.scene)) return 1;
    last_ = SDL_GetPerformanceCounter();
    return 0;
  }

  // One frame; false when the game is over.
  bool Frame() {
    if (engine_.quitRequested() || !PumpEvents(*renderer_, *input_)) return false;
    float dt = kHeadlessDelta;
    if (!cl_.headless) {
      Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<float>((now - last_) / freq_);
      last_ = now;
      if (dt <= 0) dt = kHeadlessDelta;
    }
    if (!ReplaySession::BeforeFrame(dt)) return false;
    // Watching from the start of a run: the frames before it are played undrawn and unpaced.
    const bool skipping = ReplaySession::playing() && ReplaySession::framesPlayed() < cl_.replayFrom;
    if (!cl_.headless) renderer_->SetDrawEveryFrame(!skipping);
    // Scripted input and screenshots follow play time (the unscaled clock).
    double frameEnd = Time::state().unscaledTime + dt;
    script_.ApplyUpTo(frameEnd);
    if (shots_.DueBy(frameEnd)) renderer_->RequestDraw();
    // The service commits (and syncs) before it answers: waited for here,
    // that is not counted as the frame's update.
    stats_.backendWait.Add(static_cast<float>(backend::Connection::AwaitLockstep()));
    engine_.Frame(dt);
    ReplaySession::AfterFrame(dt);
    stats_.frames++;
    stats_.update.Add(engine_.lastUpdateMs());
    stats_.render.Add(engine_.lastRenderMs());
    sceneChanges_.FrameEnded(stats_, engine_.lastUpdateMs() + engine_.lastRenderMs());
    outputsWritten_ &= shots_.TakeDue(*renderer_, Time::state().unscaledTime);
    if (cl_.seconds && Time::state().unscaledTime >= *cl_.seconds - 1e-6) return false;
    if (cl_.headless && cl_.realtime) {
      // Paced like a display: game time keeps to the wall clock.
      double spent = (SDL_GetPerformanceCounter() - last_) / freq_;
      if (spent < kHeadlessDelta) SDL_Delay(static_cast<Uint32>((kHeadlessDelta - spent) * 1000));
      last_ = SDL_GetPerformanceCounter();
    }
    if (!cl_.headless && ReplaySession::playing() && !skipping) {
      // A replay keeps to its own deltas, whatever the display's rate.
      double spent = (SDL_GetPerformanceCounter() - last_) / freq_;
      if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000));
    } else if (!cl_.headless && host::PacesFrames() && renderer_->sdl() && !skipping) {
      // Without vsync keep to about 60 frames a second rather than spin.
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(renderer_->sdl(), &info) == 0 && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
        double spent = (SDL_GetPerformanceCounter() - last_) / freq_;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
      }
    }
    return true;
  }

  // The exit code once the last frame ran.
  int Finish() {
    outputsWritten_ &= shots_.ReportMissed(Time::state().unscaledTime);
    // Let the last reports of the run leave (and their answers arrive) before
    // the summary is written and the process ends.
    backend::Connection::Drain(3.0);
    ReplaySession::Stop();
    outputsWritten_ &= AppHooks::RunExit(engine_, cl_, stats_);
    outputsWritten_ &= SaveRecording(cl_);
    ReplaySession::Reset();
    backend::Connection::Close();
    return outputsWritten_ ? 0 : 1;
  }

  std::string Summary() { return AppHooks::Summary(engine_, cl_, stats_); }

 private:
  CommandLine cl_;
  Engine engine_;
  InputScript script_;
  Screenshots shots_;
  std::optional<Replay> replay_;
  FrameStats stats_;
  SceneChangeWatch sceneChanges_;
  InputSystem* input_ = nullptr;
  Renderer* renderer_ = nullptr;
  bool outputsWritten_ = true;
  Uint64 last_ = 0;
  const double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

GameLoop* g_running = nullptr;

// The replay simulation: the game's frames and nothing around them (no SDL,
// window, renderer, sound or service), each frame as fast as it computes.
int Simulate(const CommandLine& cl, Engine& engine, Replay replay) {
  engine.AddSystem<InputSystem>();
  engine.AddSystem<PhysicsWorld2D>();
  StartPlaying(std::move(replay));
  OpenBackend(cl, engine);
  AppHooks::RunStart(engine, cl);
  ResumeSession();
  if (!engine.LoadSceneNow(cl.scene)) return 1;
  FrameStats stats;
  float dt = kHeadlessDelta;
  while (!engine.quitRequested() && ReplaySession::BeforeFrame(dt)) {
    backend::Connection::AwaitLockstep();
    engine.Frame(dt);
    ReplaySession::AfterFrame(dt);
    stats.frames++;
  }
  ReplaySession::Stop();
  backend::Connection::Drain(3.0);
  const bool ok = AppHooks::RunExit(engine, cl, stats);
  ReplaySession::Reset();
  backend::Connection::Close();
  return ok ? 0 : 1;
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
  if (!cl.recordFile.empty()) outputs.emplace_back("--record", cl.recordFile);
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

// A folder of its own for a replay's play, gone when it ends.
class ScratchFolder {
 public:
  std::string Make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zupi-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    return path_;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

// Everything the command line asks, with the replay to play if there is one.
int Run(const CommandLine& given, std::optional<Replay> replay) {
  CommandLine cl = given;
  EngineOptions opt;
  opt.assetsDir = cl.assetsDir;
  opt.dataDir = cl.dataDir;
  opt.headless = cl.headless;
  opt.seed = cl.seed;
  opt.logFile = cl.logFile;
  opt.logToStderr = !cl.quiet;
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
  if (cl.simulate && replay) {
    Engine engine(opt);
    return Simulate(cl, engine, std::move(*replay));
  }
  if (!InitSdl(cl.headless)) return 1;
  auto loop = std::make_shared<GameLoop>(cl, opt, std::move(replay));
  if (const int rc = loop->Begin(); rc != 0) {
    loop.reset();
    SDL_Quit();
    return rc;
  }
  g_running = loop.get();
  return host::RunLoop([loop] { return loop->Frame(); },
                       [loop]() mutable {
                         const int rc = loop->Finish();
                         g_running = nullptr;
                         loop.reset();
                         SDL_Quit();
                         return rc;
                       });
}

}  // namespace

int RunApp(const CommandLine& given) {
  if (given.dumpStore) return DumpStore(given.dataDir.empty() ? KeyValueStore::DefaultFolder() : given.dataDir);
  if (!OutputsWritable(given)) return 2;
  CommandLine cl = given;
  std::optional<Replay> replay;
  if (!cl.replayFile.empty()) {
    Replay r;
    std::string error;
    if (!LoadReplay(cl.replayFile, r, error)) {
      std::fprintf(stderr, "zupi: --replay %s\n", error.c_str());
      return 2;
    }
    return PlayReplay(cl, std::move(r));
  }
  return Run(cl, std::nullopt);
}

int PlayReplay(const CommandLine& given, Replay replay) {
  if (const std::string why = Replay::WhyNotPlayable(replay); !why.empty()) {
    std::fprintf(stderr, "zupi: this replay cannot be played: %s\n", why.c_str());
    return 2;
  }
  CommandLine cl = given;
  cl.scene = replay.scene;
  if (!replay.seedsDerived) cl.seed = replay.seed;
  cl.adSettings = replay.adSettings;
  // The replayed run saves as any run does: never over the player's profile.
  ScratchFolder scratch;
  if (cl.dataDir.empty()) cl.dataDir = scratch.Make();
  return Run(cl, std::move(replay));
}

std::string RunningSummary() { return g_running ? g_running->Summary() : "{}"; }

}  // namespace engine

// Hooks through which the game plugs its own tools into the executable
// (the demo player, the run summary) without the engine knowing the game.
// The game registers them from static initialisers; RunApp calls them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/FrameTimes.h"

namespace engine {

class Engine;

// Frame timings the app loop measures, in milliseconds (bounded memory).
struct FrameStats {
  FrameTimes update;
  FrameTimes render;
  // Headless: the wait between frames for the service's answers (lockstep).
  FrameTimes backendWait;
  uint64_t frames = 0;
  // The frames of each scene change (at most kMaxSceneChanges): the one that
  // loaded the scene, the first of the new scene, and the worst of the
  // kFramesAfterLoad after it, which make the pictures the scene shows first.
  struct SceneChange {
    std::string scene;
    double at = 0;
    float loadMs = 0;
    float firstMs = 0;
    float worstAfterMs = 0;
  };
  static constexpr int kFramesAfterLoad = 30;
  static constexpr size_t kMaxSceneChanges = 256;
  std::vector<SceneChange> sceneChanges;
};

class AppHooks {
 public:
  using StartHook = std::function<void(Engine&, const CommandLine&)>;
  // An exit hook returns false when it could not write what it was asked to
  // (the executable then exits non-zero).
  using ExitHook = std::function<bool(Engine&, const CommandLine&, const FrameStats&)>;

  // The run's summary as JSON text (what --summary writes); one provider.
  using SummaryHook = std::function<std::string(Engine&, const CommandLine&, const FrameStats&)>;

  static void OnStart(StartHook h) { starts().push_back(std::move(h)); }
  static void SetSummary(SummaryHook h) { summary() = std::move(h); }
  static void OnExit(ExitHook h) { exits().push_back(std::move(h)); }

  static void RunStart(Engine& e, const CommandLine& cl) {
    for (auto& h : starts()) h(e, cl);
  }
  static bool RunExit(Engine& e, const CommandLine& cl, const FrameStats& s) {
    bool ok = true;
    for (auto& h : exits()) ok &= h(e, cl, s);
    return ok;
  }
  static std::string Summary(Engine& e, const CommandLine& cl, const FrameStats& s) {
    return summary() ? summary()(e, cl, s) : "{}";
  }

 private:
  static SummaryHook& summary() {
    static SummaryHook h;
    return h;
  }
  static std::vector<StartHook>& starts() {
    static std::vector<StartHook> v;
    return v;
  }
  static std::vector<ExitHook>& exits() {
    static std::vector<ExitHook> v;
    return v;
  }
};

}  // namespace engine

// Starts each run's own replay as its scene comes in (an endless run, an
// adventure level, the daily challenge), beside the recording of the whole
// play, and ends it with the frame that leaves the scene. Its header holds
// where the play stood before the scene's objects were made (the clocks,
// the random sequence, the ad network, the profile and the session), so the
// run alone, in a fresh process, plays as it did after the menus and runs
// before it. That replay is what a run report carries and what is kept.
//
// One system per engine, added when the play is recorded.
#pragma once

#include <string>

#include "platform/EngineSystem.h"
#include "platform/replay/Replay.h"

namespace zupi {

// Whether the scene just loaded is a run's (its camera's game mode is a run's).
bool IsRunScene();

class RunRecorder : public engine::EngineSystem {
 public:
  void SceneLoading(const std::string& scene) override;
  void SceneLoaded(const std::string& scene) override;

 private:
  engine::Replay start_;
};

}  // namespace zupi

/*
 * Takes a snapshot of the play's state while a scene is loading, then makes it the header of a
 * run's own replay if the loaded scene turns out to be an endless or adventure one.
 */
#include "autoplay/RunRecorder.h"

#include "autoplay/ReplayStart.h"
#include "platform/ads/AdNetwork.h"
#include "platform/replay/ReplaySession.h"
#include "run/GameModeController.h"

namespace zupi {

bool IsRunScene() {
  const GameModeController* mode = GameModeController::OnMainCamera();
  return mode && (mode->modeOfGame == GameModeController::GameMode::Endless ||
                  mode->modeOfGame == GameModeController::GameMode::Adventure);
}

// Taken for every scene, since only its objects tell whether it is a run's.
void RunRecorder::SceneLoading(const std::string& scene) {
  const engine::Replay* play = engine::ReplaySession::recording();
  if (!play) return;
  engine::Replay& r = start_;
  r.version = play->version;
  r.scene = scene;
  r.random = engine::Random::Where();
  r.seed = r.random.forcedSeed;
  r.seedsDerived = r.random.derived;
  r.screenWidth = play->screenWidth;
  r.screenHeight = play->screenHeight;
  r.adSettings = play->adSettings;
  r.midSession = true;
  r.clocks = engine::Time::state();
  r.adState = engine::AdNetwork::State();
  r.startState = RunStartState();
}

void RunRecorder::SceneLoaded(const std::string& scene) {
  // Done for every scene, so that a run's replay also closes when a menu follows it. Without a
  // recording the snapshot stays empty and its scene name does not match.
  engine::ReplaySession::EndRun();
  if (IsRunScene() && start_.scene == scene) engine::ReplaySession::StartRun(std::move(start_));
  // Cleared whether used or not, so that one scene's snapshot cannot serve a later one.
  start_ = {};
}

}  // namespace zupi

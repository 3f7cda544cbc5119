/*
 * Prepares the run's mode when the scene starts and lets other code find that mode through the
 * main camera. Start sets the progress bar and resets the level statistics for the two playable
 * modes.
 */
#include "run/GameModeController.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void GameModeController::Fields(engine::FieldList& f) {
  f("modeOfGame", &GameModeController::modeOfGame)("level", &GameModeController::level)(
      "world", &GameModeController::world)("ProgressBar", &GameModeController::ProgressBar);
}

void GameModeController::Start() {
  if (modeOfGame == GameMode::Adventure) {
    if (ProgressBar) ProgressBar->SetActive(true);
  } else if (modeOfGame == GameMode::Endless) {
    // An endless run has no level or world of its own, so scene values are overwritten with -1.
    level = -1;
    world = -1;
    if (ProgressBar) ProgressBar->SetActive(false);
  }
  if (modeOfGame == GameMode::Endless || modeOfGame == GameMode::Adventure) ProfsAndPrefs::ClearLevelStatsData();
  // Stored after the clear above, which might otherwise wipe it.
  if (modeOfGame == GameMode::Endless)
    ProfsAndPrefs::worldInLevel = EndlessWorldOf(engine::SceneManager::ActiveSceneName());
}

// The position in the list plus one is the world, so order matters: "ForestLevelAutoGenerator" at
// index 1 gives 2.
int GameModeController::EndlessWorldOf(const std::string& sceneName) {
  const char* scenes[] = {"LevelAutoGenerator", "ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"};
  for (int i = 0; i < 3; ++i)
    if (sceneName == scenes[i]) return i + 1;
  return 0;
}

GameModeController* GameModeController::OnMainCamera() {
  engine::GameObject* cam = engine::FindWithTag("MainCamera");
  return cam ? cam->GetComponent<GameModeController>() : nullptr;
}

ZUPI_REGISTER(GameModeController)

}  // namespace zupi

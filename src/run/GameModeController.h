// Says what kind of scene this is (endless run, adventure level, menu, …)
// and, in an adventure level, which world and level. Lives on the main camera.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace zupi {

class GameModeController : public engine::Component {
  ZUPI_COMPONENT(GameModeController)
 public:
  enum class GameMode { Endless = 0, Adventure = 1, MainMenu = 2, Shop = 3, Leader = 4, AdventureMenu = 5 };

  GameMode modeOfGame = GameMode::Endless;
  int level = 0;
  int world = 0;
  engine::Ref<engine::GameObject> ProgressBar;

  static void Fields(engine::FieldList& f);
  void Start() override;

  // The endless world (1 city, 2 forest, 3 fair) a run scene is of; 0 for other scenes.
  static int EndlessWorldOf(const std::string& sceneName);
  // The mode of the main camera's controller, if the scene has one.
  static GameModeController* OnMainCamera();
};

}  // namespace zupi

// A level action that hides its platforms at start and brings them all in
// when the action runs (a way up that opens once the enemies are gone).
#pragma once

#include <vector>

#include "adventure/BaseAdventureAction.h"

namespace zupi {

class PlatformLogic;

class enablePlatforms : public BaseAdventureAction {
  ZUPI_COMPONENT(enablePlatforms)
 public:
  std::vector<engine::Ref<PlatformLogic>> platforms;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void DoAdventureAction() override;
};

}  // namespace zupi

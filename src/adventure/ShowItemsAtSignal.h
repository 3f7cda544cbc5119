// A level action that hides its pickups at start and shows them all when
// the action runs (a reward waiting behind a set of enemies, say).
#pragma once

#include <vector>

#include "adventure/BaseAdventureAction.h"

namespace zupi {

class PowerUpBase;

class ShowItemsAtSignal : public BaseAdventureAction {
  ZUPI_COMPONENT(ShowItemsAtSignal)
 public:
  std::vector<engine::Ref<PowerUpBase>> powerUps;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void DoAdventureAction() override;
};

}  // namespace zupi

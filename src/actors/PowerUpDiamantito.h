// The Diamantito gem: 5 Diamantitos and 350 points, even for a dead hero.
// It drifts slowly upward while it waits.
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerUpDiamantito : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpDiamantito)
 public:
  static void Fields(engine::FieldList& f);
  void Update() override { Drift(); }
  void DoAction(engine::GameObject* hero) override;
};

}  // namespace zupi

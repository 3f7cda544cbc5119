// Beans: a fart flight (immune) for timeFlying seconds, 350 points.
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerUpJudias : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpJudias)
 public:
  float timeFlying = 3;
  float fartForce = 10;
  static void Fields(engine::FieldList& f);
  void DoAction(engine::GameObject* hero) override;
};

}  // namespace zupi

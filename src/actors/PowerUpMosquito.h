// The mosquito: a longer, stronger flight (immune), 500 points.
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerUpMosquito : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpMosquito)
 public:
  float timeFlying = 5;
  float mosquitoForce = 13;
  static void Fields(engine::FieldList& f);
  void DoAction(engine::GameObject* hero) override;
};

}  // namespace zupi

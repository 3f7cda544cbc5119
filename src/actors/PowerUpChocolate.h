// Chocolate: one jump at jumpForce, 250 points.
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerUpChocolate : public PowerUpBase {
  ZUPI_COMPONENT(PowerUpChocolate)
 public:
  float jumpForce = 9;
  static void Fields(engine::FieldList& f);
  void DoAction(engine::GameObject* hero) override;
};

}  // namespace zupi

// Base of every pickup the hero can take: lying on platforms or created by
// the heads-up display's power-up buttons.
#pragma once

#include "level/PolledGameObject.h"

namespace zupi {

class PowerUpBase : public PolledGameObject {
  ZUPI_COMPONENT(PowerUpBase)
 public:
  int points = 0;
  static void Fields(engine::FieldList& f) { f("points", &PowerUpBase::points); }
  // Applies the pickup's effect to the hero.
  virtual void DoAction(engine::GameObject* hero);
};

}  // namespace zupi

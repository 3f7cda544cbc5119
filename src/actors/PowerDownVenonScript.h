// The venom flask: it darkens the screen around the hero for venonTime
// seconds through the camera's venom overlay (a second flask adds its time).
#pragma once

#include "actors/PowerUpBase.h"

namespace zupi {

class PowerDownVenonScript : public PowerUpBase {
  ZUPI_COMPONENT(PowerDownVenonScript)
 public:
  float venonTime = 4.5f;
  static void Fields(engine::FieldList& f);
  void DoAction(engine::GameObject* hero) override;
};

}  // namespace zupi

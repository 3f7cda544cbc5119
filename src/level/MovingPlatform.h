// A platform that slides sideways at a steady speed and wraps from one side
// of the playfield to the other.
#pragma once

#include "level/PlatformLogic.h"

namespace zupi {

class MovingPlatform : public PlatformLogic {
  ZUPI_COMPONENT(MovingPlatform)
 public:
  float movingSpeed = 0.3f;
  static void Fields(engine::FieldList& f);
  void Update() override;
};

}  // namespace zupi

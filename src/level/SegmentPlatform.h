// A platform that swings back and forth between two bounds either side of
// where it started; with no direction set it sets off to the left.
#pragma once

#include "level/PlatformLogic.h"

namespace zupi {

class SegmentPlatform : public PlatformLogic {
  ZUPI_COMPONENT(SegmentPlatform)
 public:
  enum class platformDir { left = 0, none = 1, right = 2 };

  float xAxisDisplacement = 1;
  float speed = 1;
  platformDir currentPlatformDir = platformDir::none;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  engine::Vector3 initPos{};
  float maxX = 0, minX = 0;
  int dir = 1;
};

}  // namespace zupi

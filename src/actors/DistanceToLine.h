// Distance from a point to a segment, with where along the segment the
// closest point lies (0 at start, 1 at end; outside that it is clamped).
#pragma once

#include "platform/Math.h"

namespace zupi {

struct DistanceToLine {
  static float Evaluate(engine::Vector3 point, engine::Vector3 start, engine::Vector3 end);
  static float Evaluate(engine::Vector3 point, engine::Vector3 start, engine::Vector3 end, float& lineProgress);
  static float Evaluate(engine::Vector3 point, engine::Vector3 start, engine::Vector3 end, float& lineProgress,
                        engine::Vector3& closest);
};

}  // namespace zupi

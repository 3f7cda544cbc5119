/*
 * Projects the point onto the segment's line and measures to the nearest point of the segment; the
 * two shorter overloads forward to the last one and drop the results not asked for.
 */
#include "actors/DistanceToLine.h"

namespace zupi {

using engine::Vector3;

float DistanceToLine::Evaluate(Vector3 point, Vector3 start, Vector3 end) {
  float t;
  Vector3 c;
  return Evaluate(point, start, end, t, c);
}

float DistanceToLine::Evaluate(Vector3 point, Vector3 start, Vector3 end, float& lineProgress) {
  Vector3 c;
  return Evaluate(point, start, end, lineProgress, c);
}

float DistanceToLine::Evaluate(Vector3 point, Vector3 start, Vector3 end, float& lineProgress, Vector3& closest) {
  Vector3 d = end - start;
  Vector3 p = point - start;
  float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
  // A segment of zero length gives t = 0, so closest is start and nothing is divided by zero.
  float t = len2 > 0 ? (d.x * p.x + d.y * p.y + d.z * p.z) / len2 : 0.f;
  // Stored unclamped: from (0,0,0) to (10,0,0) the point (12,0,0) gives 1.2, while closest is end
  // and the distance 2.
  lineProgress = t;
  closest = t < 0 ? start : t > 1 ? end : start + d * t;
  return (closest - point).magnitude();
}

}  // namespace zupi

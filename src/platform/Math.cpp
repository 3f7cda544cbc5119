/*
 * Reads hex colours and moves values smoothly towards a target; the vector form runs the scalar
 * one on each axis with that axis's own velocity.
 */
#include "platform/Math.h"

#include <cstdlib>

namespace engine {

Color Color::FromHex(const std::string& hex) {
  if (hex.size() != 7 && hex.size() != 9) return White();
  if (hex[0] != '#') return White();
  auto byte = [&](size_t i) { return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.f; };
  return {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.f};
}

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // Critically damped spring, solved with the usual rational approximation of exp.
  smoothTime = std::max(0.0001f, smoothTime);
  // The floor on smoothTime keeps this division finite when a caller passes 0.
  float omega = 2.f / smoothTime;
  float x = omega * deltaTime;
  float expo = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed; the default infinite maxSpeed leaves it unchanged.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * expo;
  float output = target + (change + temp) * expo;
  // True when the step reached or passed the target: from 0 towards 10, an output of 10.2 is above
  // 10, so it snaps to 10 and the velocity becomes 0.
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.f;
  }
  return output;
}
}  // namespace Mathf

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace engine

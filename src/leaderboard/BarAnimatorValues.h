// BarAnimatorValues: one growing bar of the statistics panel. It climbs from
// `from` towards `to` at `speed` units per second of frame time and stops the
// first step past `to` (so it may end slightly beyond it).
#pragma once

namespace zupi {

struct BarAnimatorValues {
  float from = 0;
  float to = 0;
  float currentValue = 0;
  float speed = 0;

  void BarUpdate(float dt) {
    if (currentValue <= to) currentValue += speed * dt;
  }
  bool IsFinished() const { return to <= currentValue; }
  float GetAnimValue() const { return currentValue; }
  void Restart() { currentValue = from; }
};

}  // namespace zupi

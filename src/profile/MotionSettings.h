// The "reduced motion" option: when on, the game leaves out its extra
// movement and flourishes (landing squash, sparkles and floating numbers,
// screen shake, height banners, the record's confetti, the jump sounds'
// pitch steps). Kept in the device's store under its own key next to the
// profile's options, written at once when changed.
#pragma once

namespace zupi {

class MotionSettings {
 public:
  MotionSettings() = delete;
  static bool ReducedMotion();
  static void SetReducedMotion(bool on);
  // True when the extra movement may play (the option is off).
  static bool Juice() { return !ReducedMotion(); }
};

}  // namespace zupi

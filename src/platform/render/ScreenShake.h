// A short shake of the whole picture (cracks, explosions): game code kicks
// it, an image effect on the camera draws the world offset by Offset() while
// it lasts. It is only a picture effect: the camera and the world do not move.
//
// Lifecycle: process-wide; Advance (the effect calls it once a frame) lets it
// die down over kSeconds of game time; Reset clears it (scene loads, tests).
#pragma once

#include "platform/Math.h"

namespace engine {

class ScreenShake {
 public:
  ScreenShake() = delete;
  static constexpr float kSeconds = 0.35f;
  static constexpr float kMaxPixels = 7.f;  // at strength 1, on the 540 x 960 reference screen

  // Starts (or renews, keeping the stronger) a shake of strength 0..1.
  static void Kick(float strength);
  static void Advance(float dt);
  static void Reset();
  static float strength();
  // Where the picture is drawn, in reference pixels, at game time t: a quick
  // wobble that shrinks with the strength left (0, 0 once it is over).
  static Vector2 Offset(float t);
};

}  // namespace engine

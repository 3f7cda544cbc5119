// Screen: the size of the game's screen (the letterboxed area, in pixels)
// and the never-sleep setting. Without a Renderer (tests of game logic) the
// screen is the 540 x 960 reference size.
#pragma once

namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
 public:
  static int width();
  static int height();
  static int sleepTimeout();
  // NeverSleep keeps the display on (the screen saver is held off).
  static void SetSleepTimeout(int value);
  // Tests of screen arithmetic without a renderer.
  static void SetSizeForTests(int w, int h);
};

}  // namespace engine

// The demo player's arithmetic: steering round the wrap, when a jump comes
// down to a height, and the spikes' rhythm.
#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/AutoPlayer.h"

using zupi::AutoPlayer;

TEST(AutoPlayerTest, SteersTheShorterWayRoundTheWrap) {
  struct Case {
    float dx, tilt;
  } cases[] = {
      {0.f, 0.f},      {0.02f, 0.f},      // close enough: hands off
      {0.5f, 0.583f},  {-0.5f, -0.583f},  // proportional inside the field
      {1.f, 1.f},      {-1.f, -1.f},      // capped at full tilt
      {2.6f, -0.467f},                    // 2.6 to the right is 0.4 to the left round the side
      {-2.6f, 0.467f},
  };
  for (const Case& c : cases) EXPECT_NEAR(AutoPlayer::TiltToward(c.dx), c.tilt, 0.01f) << "dx " << c.dx;
  EXPECT_NEAR(AutoPlayer::WrapDx(1.4f), 1.4f, 1e-5f);
  EXPECT_NEAR(AutoPlayer::WrapDx(1.6f), -1.4f, 1e-5f);
}

TEST(AutoPlayerTest, TimeToComeDownToAHeight) {
  const float g = 13.f, v = 6.5f;  // a plain bounce rises 1.625
  // Back to where he left: twice the rise time.
  EXPECT_NEAR(AutoPlayer::TimeToComeDown(v, g, 0.f), 1.f, 1e-4f);
  // A platform 0.9 higher is met on the way down, after the apex at 0.5 s.
  float t = AutoPlayer::TimeToComeDown(v, g, 0.9f);
  EXPECT_GT(t, 0.5f);
  EXPECT_NEAR(v * t - g * t * t / 2, 0.9f, 1e-3f);
  // Beyond the apex it is never reached; below he gets there later.
  EXPECT_LT(AutoPlayer::TimeToComeDown(v, g, 1.7f), 0.f);
  EXPECT_GT(AutoPlayer::TimeToComeDown(v, g, -1.f), 1.f);
  // Already falling.
  EXPECT_NEAR(AutoPlayer::TimeToComeDown(0.f, g, -1.3f), std::sqrt(2 * 1.3f / g), 1e-4f);
}

TEST(AutoPlayerTest, SpikesRhythmWithMargins) {
  // Seen going up at 10: up to 10.5, down to about 12, up again.
  struct Case {
    float t;
    bool mayBeUp;
  } cases[] = {
      {10.f, true},   {10.6f, true}, {10.7f, false}, {11.f, false},
      {11.8f, false}, {11.9f, true}, {12.2f, true},  {12.8f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AutoPlayer::SpikesMayBeUp(10.f, c.t), c.mayBeUp) << "t " << c.t;
  // Never seen rising: no time is safe.
  EXPECT_TRUE(AutoPlayer::SpikesMayBeUp(-1.f, 11.f));
}

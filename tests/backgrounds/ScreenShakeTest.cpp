// The screen shake: a kick dies down over its time, a weaker kick does not cut
// a stronger one short, and the reduced-motion option keeps the picture still.
#include <gtest/gtest.h>

#include <cmath>

#include "backgrounds/ScreenShakeEffect.h"
#include "platform/render/ScreenShake.h"
#include "profile/MotionSettings.h"
#include "support/GameFixture.h"

using engine::ScreenShake;

namespace {

class ScreenShakeTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ScreenShake::Reset();
  }
  void TearDown() override {
    ScreenShake::Reset();
    GameTest::TearDown();
  }
};

TEST_F(ScreenShakeTest, AKickDiesDownAndTheStrongerOneWins) {
  EXPECT_EQ(ScreenShake::Offset(1.f).x, 0.f);
  ScreenShake::Kick(1.f);
  EXPECT_FLOAT_EQ(ScreenShake::strength(), 1.f);
  float biggest = 0;
  for (float t = 0; t < 0.1f; t += 0.01f) biggest = std::max(biggest, std::fabs(ScreenShake::Offset(t).x));
  EXPECT_GT(biggest, 2.f);
  EXPECT_LE(biggest, ScreenShake::kMaxPixels);
  ScreenShake::Advance(ScreenShake::kSeconds / 2);
  EXPECT_NEAR(ScreenShake::strength(), 0.5f, 1e-4f);
  ScreenShake::Kick(0.3f);  // weaker than what is left: ignored
  EXPECT_NEAR(ScreenShake::strength(), 0.5f, 1e-4f);
  ScreenShake::Advance(ScreenShake::kSeconds);
  EXPECT_EQ(ScreenShake::strength(), 0.f);
  EXPECT_EQ(ScreenShake::Offset(0.05f).x, 0.f);
  EXPECT_EQ(ScreenShake::Offset(0.05f).y, 0.f);
}

TEST_F(ScreenShakeTest, TheEffectDrawsOnlyWhileShakingAndNotWithReducedMotion) {
  auto* effect = Build(R"([{"name": "Shake", "components": [{"type": "ScreenShakeEffect"}]}])")[0]
                     ->GetComponent<zupi::ScreenShakeEffect>();
  EXPECT_FALSE(effect->effectActive());
  ScreenShake::Kick(1.f);
  EXPECT_TRUE(effect->effectActive());
  zupi::MotionSettings::SetReducedMotion(true);
  EXPECT_FALSE(effect->effectActive());
  zupi::MotionSettings::SetReducedMotion(false);
  Step(30);  // half a second of frames: over
  EXPECT_FALSE(effect->effectActive());
}

}  // namespace

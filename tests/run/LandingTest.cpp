// The landing rule: only a hero coming down bounces; each placement pays
// once; a running dip is not restarted; a pause snaps the platform back.
#include <gtest/gtest.h>

#include "hero/RunScore.h"
#include "level/PlatformLogic.h"
#include "platform/physics/Rigidbody2D.h"
#include "run/AcelerometerInput.h"
#include "support/GameFixture.h"

using namespace zupi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Sets a hero 0.6 above a trigger platform and lets gravity bring him down. Half his collider's
// height is 0.23 and half the platform's is 0.09, so they meet once their centres are 0.32 apart.
class LandingTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Camera();
    auto objs = Build(R"([
      {"name": "Zupi", "tag": "Player", "position": [0, 0.6], "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0"},
        {"type": "Rigidbody2D", "gravityScale": 1.33, "freezeRotation": true, "collisionDetectionMode": 1},
        {"type": "BoxCollider2D", "size": [0.32, 0.46]},
        {"type": "AcelerometerInput", "acelerometerActive": false}]},
      {"name": "P", "position": [0, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "platforms/city_plain"},
        {"type": "BoxCollider2D", "isTrigger": true, "size": [0.9, 0.18]},
        {"type": "PlatformLogic", "thrust": 650}]}
    ])");
    hero = objs[0];
    platform = objs[1]->GetComponent<PlatformLogic>();
    rb = hero->GetComponent<engine::Rigidbody2D>();
  }
  // Runs until the hero has bounced (vertical speed jumps up) or time is out.
  bool RunUntilBounce(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      float before = rb->velocity().y;
      Step();
      // Gravity only lowers the vertical speed, so a rise of more than 3 within one step can only
      // be a push from the platform.
      if (rb->velocity().y > before + 3) return true;
    }
    return false;
  }
  GameObject* hero = nullptr;
  PlatformLogic* platform = nullptr;
  engine::Rigidbody2D* rb = nullptr;
};

TEST_F(LandingTest, FallingOntoAPlatformBouncesPaysOnceAndSwitchesSteeringOn) {
  ASSERT_TRUE(RunUntilBounce(2));
  // A thrust of 650 sends him up at about 6.5, whatever speed he came down with.
  EXPECT_NEAR(rb->velocity().y, 6.5f, 0.3f);
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 100);
  EXPECT_EQ(platform->hitCounter, 1);
  auto* ai = hero->GetComponent<AcelerometerInput>();
  EXPECT_FALSE(ai->acelerometerActive);
  // Steering is still off right after the bounce and must be on 0.55 seconds later.
  RunFor(0.55f);
  EXPECT_TRUE(ai->acelerometerActive);
  // He falls back onto the same platform: the hit is counted again, but the points are not.
  ASSERT_TRUE(RunUntilBounce(3));
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 100) << "the same placement pays once";
  EXPECT_EQ(platform->hitCounter, 2);
  // Putting the platform where it already stands is still a new placement, so the next landing
  // pays another 100.
  platform->Reposition(platform->transform().position());
  ASSERT_TRUE(RunUntilBounce(3));
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 200) << "placed again, it pays again";
}

TEST_F(LandingTest, PointsGoToTheRunScoreAndTheProfileAlikeAndANewRunStartsAtZero) {
  ASSERT_TRUE(RunUntilBounce(2));
  EXPECT_EQ(RunScore::Points(), 100) << "what the HUD shows";
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 100) << "what the end of the run saves";
  engine::Destroy(hero);
  // A frame passes between the two heroes, so the destroyed one is gone before the next is built.
  Step();
  Build(R"([{"name": "Zupi", "tag": "Player", "components": [{"type": "AcelerometerInput"}]}])");
  Step();
  EXPECT_EQ(RunScore::Points(), 0) << "the next run's hero starts a new score";
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 0);
}

TEST_F(LandingTest, RisingThroughAPlatformGivesNothing) {
  // Starts him below the platform and moving up. Within 12 frames, 0.2 seconds, he rises less than
  // one unit and overlaps the platform on the way, which must count as no hit.
  hero->transform().SetPosition({0, -0.6f, 0});
  rb->SetVelocity({0, 5});
  Step(12);
  EXPECT_EQ(ProfsAndPrefs::currentPoints, 0);
  EXPECT_EQ(platform->hitCounter, 0);
}

TEST_F(LandingTest, ZeroThrustStopsTheHero) {
  platform->thrust = PlatformLogic::jForce::Zero;
  // Waits on hitCounter because a landing without thrust gives no jump in speed for RunUntilBounce
  // to see. It gives up after 120 frames, two seconds.
  for (int i = 0; i < 120 && platform->hitCounter == 0; ++i) Step();
  ASSERT_EQ(platform->hitCounter, 1);
  EXPECT_LT(rb->velocity().y, 0.5f);
}

TEST_F(LandingTest, DipRunsOnceAndAPauseSnapsThePlatformBack) {
  ASSERT_TRUE(RunUntilBounce(2));
  // Three frames after the bounce the dip is still under way: its progress is above 0 and the
  // platform sits below m_startPos.
  Step(3);
  EXPECT_GT(platform->m_bounceSinValue, 0);
  float startY = platform->m_startPos.y;
  EXPECT_LT(platform->transform().position().y, startY);
  // The pause must last at least a frame for the platform to notice it. No step follows the return
  // to normal speed, so the checks see what happened during the pause itself.
  engine::Time::SetTimeScale(0);
  Step(2);
  engine::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(platform->m_bounceSinValue, 0);
  EXPECT_FLOAT_EQ(platform->transform().position().y, startY);
}

}  // namespace

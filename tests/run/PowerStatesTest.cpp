// The hero's flights and trampoline jump: each end sequence switches the
// shared force, immunity and animator flags off whatever started later, and
// paused time does not count.
#include <gtest/gtest.h>

#include "actors/HeroFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/ConstantForce2D.h"

using namespace zupi;
using engine::Time;

namespace {

class PowerStatesTest : public testsupport::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    // The extra text is added to the hero's component list, hence its leading comma. The tests
    // read the flags of this animator.
    MakeHero(0, 0, 0, R"(, {"type": "Animator", "controller": "zupi"})");
    ai->animator = hero->GetComponent<engine::Animator>();
    force = hero->GetComponent<engine::ConstantForce2D>();
    Step();
  }
  bool Anim(const char* name) { return ai->animator->GetBool(name); }
  engine::ConstantForce2D* force = nullptr;
};

TEST_F(PowerStatesTest, BeansThenMosquitoTheBeansEndSwitchesTheSharedThingsOff) {
  // The arguments are seconds and force. The beans run from 0 to 3; the mosquito starts at 1 for 5
  // seconds and so ends at 6.
  ai->FliyngOnFarts(3, 10);
  RunFor(1);
  ai->FliyngOnMosquito(5, 13);
  // Both flights use the same force component, so the later call replaces 10 with 13.
  EXPECT_FLOAT_EQ(force->relativeForce.y, 13);
  // At 2.9 seconds, just before the beans end, force and immunity are still on.
  RunFor(1.9f);
  EXPECT_TRUE(force->enabled());
  EXPECT_TRUE(ai->HaveInmunity());

  RunFor(0.2f);  // t = 3.1: the beans' end sequence has run
  EXPECT_FALSE(force->enabled());
  EXPECT_FALSE(ai->HaveInmunity());
  EXPECT_FALSE(ai->isFarting);
  EXPECT_FALSE(Anim("isJumping"));
  EXPECT_FALSE(Anim("isFarting"));
  EXPECT_TRUE(ai->isMosquito);
  EXPECT_TRUE(Anim("isMosquito"));

  RunFor(2.8f);  // t = 5.9
  EXPECT_TRUE(ai->isMosquito);
  RunFor(0.2f);  // t = 6.1
  EXPECT_FALSE(ai->isMosquito);
  EXPECT_FALSE(Anim("isMosquito"));
}

TEST_F(PowerStatesTest, ATrampolineJumpDuringAFlightEndsTheImmunityEarly) {
  ai->FliyngOnMosquito(5, 13);
  RunFor(1);
  // The jump comes one second into the flight. Its own end sequence has run 1.6 seconds later, at
  // 2.6, and takes the immunity with it, though the mosquito flies until 5.
  ai->JumpOnColchoneta(7);
  RunFor(1.6f);
  EXPECT_FALSE(ai->HaveInmunity());
  EXPECT_TRUE(force->enabled()) << "the flight goes on";
  EXPECT_TRUE(ai->isMosquito);
}

TEST_F(PowerStatesTest, PausedTimeDoesNotCountTowardAFlight) {
  ai->FliyngOnFarts(3, 10);
  RunFor(1);
  Time::SetTimeScale(0);
  // Five seconds of frames at time scale 0, longer than the whole flight, must use up none of it.
  RunFor(5);
  Time::SetTimeScale(1);
  EXPECT_TRUE(ai->isFarting);
  // Counted time is now 1 + 1.9 = 2.9 of the 3 seconds; the next 0.2 takes it past the end.
  RunFor(1.9f);
  EXPECT_TRUE(ai->isFarting);
  EXPECT_TRUE(force->enabled());
  RunFor(0.2f);
  EXPECT_FALSE(ai->isFarting);
  EXPECT_FALSE(force->enabled());
}

}  // namespace

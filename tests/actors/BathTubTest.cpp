// The bath tub: only a hero dropping into it from above is swallowed (an
// immune one too); rising through its rim or brushing it from the side does
// nothing. A swallowed hero vanishes into it, the tub switches to its attack
// frames and splashes once.
#include <gtest/gtest.h>

#include "actors/HeroFixture.h"
#include "actors/bathTubEnemy.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

using namespace zupi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Drops, pushes and slides a hero at a tub and checks who gets caught, then follows one catch
// through its animation. The tub stands at the origin, so the start positions in a case are world
// positions as well. BathTubLookTest builds the scene, and BathTubTest adds the case table on top
// of it. Physics runs in simulated time through Step and RunFor, so position and velocity must be
// set before them.
struct TubCase {
  const char* name;
  float x, y, vx, vy;  // the hero's start, relative to the tub
  bool immune;
  bool swallowed;
};

class BathTubLookTest : public testsupport::HeroTest {
 protected:
  // The hero starts below and to the left of the tub, out of its way, until a test moves him. The
  // last step lets the new tub run once before a test looks at it.
  void SetUp() override {
    HeroTest::SetUp();
    MakeHero(-1.2f, -2);
    tub = Spawn("BathTub", {0, 0, 0})->GetComponent<bathTubEnemy>();
    Step();
  }
  engine::SpriteRenderer* Renderer(const char* child) {
    return tub->gameObject()->FindChild(child)->GetComponent<engine::SpriteRenderer>();
  }
  bathTubEnemy* tub = nullptr;
};

class BathTubTest : public BathTubLookTest, public ::testing::WithParamInterface<TubCase> {};

TEST_P(BathTubTest, OnlyALandingFromAboveIsSwallowed) {
  const TubCase& c = GetParam();
  ai->m_haveInmunity = c.immune;
  hero->transform().SetPosition({c.x, c.y, 0});
  rb->SetVelocity({c.vx, c.vy});
  // Half a second is enough for each path: at 3 units a second the side case covers 1.5 units,
  // from -0.9 past the tub's centre to 0.6 if nothing slows it.
  RunFor(0.5f);
  EXPECT_EQ(LastDeath(), c.swallowed ? "bathTubeCollision" : "") << c.name;
  EXPECT_EQ(tub->m_captured, c.swallowed) << c.name;
  EXPECT_EQ(hero->GetComponent<engine::SpriteRenderer>()->enabled(), !c.swallowed)
      << c.name << ": a swallowed hero is inside the tub";
}

INSTANTIATE_TEST_SUITE_P(Table, BathTubTest,
                         ::testing::Values(TubCase{"dropping in from above", 0, 0.8f, 0, -3, false, true},
                                           TubCase{"dropping in while immune", 0, 0.8f, 0, -3, true, true},
                                           TubCase{"rising up through the rim", 0, -0.4f, 0, 3, false, false},
                                           TubCase{"sliding in from the side", -0.9f, 0.42f, 3, 0, false, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BathTubLookTest, ACatchSplashesOnceAndLoopsTheAttackFrames) {
  // Reads the current sprite name. The checks below use rfind(prefix, 0) == 0, which holds exactly
  // when the name starts with the prefix.
  auto frame = [&] { return Renderer("Sprite")->sprite->name(); };
  RunFor(0.5f);
  EXPECT_EQ(frame().rfind("hazards/bathTubIdle_", 0), 0u) << "idle until it catches him";
  EXPECT_FALSE(Renderer("Splash")->enabled());

  hero->transform().SetPosition({0, 0.8f, 0});
  rb->SetVelocity({0, -3});
  // Stops at the step that catches him, so that the splash can be seen before it ends. The limit
  // of 30 steps keeps a missed catch from looping forever.
  for (int i = 0; i < 30 && !tub->m_captured; ++i) Step();
  ASSERT_TRUE(tub->m_captured);
  Step();
  EXPECT_TRUE(Renderer("Splash")->enabled()) << "the splash starts with the catch";
  EXPECT_TRUE(rb->isKinematic()) << "he stays in the tub";
  // Well past the splash's 3 x 0.05 = 0.15 s.
  RunFor(0.5f);
  EXPECT_FALSE(Renderer("Splash")->enabled()) << "three frames of 0.05 s, then gone";
  EXPECT_EQ(frame().rfind("hazards/bathTubAttack_", 0), 0u);
  std::string first = frame();
  RunFor(0.25f);
  EXPECT_NE(frame(), first) << "the attack frames keep looping";
  EXPECT_EQ(frame().rfind("hazards/bathTubAttack_", 0), 0u);
}

}  // namespace

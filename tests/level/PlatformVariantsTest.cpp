// The timed and moving platform variants: the on-off window, the two-sided
// spikes and their bubble exception, the two-hit platform, the wrap of the
// moving platform and the swing of a reused ping-pong platform.
#include <gtest/gtest.h>

#include "actors/HeroFixture.h"
#include "actors/PowerUpBubbleImmunity.h"
#include "level/DestructablePlatform.h"
#include "level/MovingPlatform.h"
#include "level/OnOffPlatform.h"
#include "level/PlatformPingPong.h"
#include "level/PlatformTwoSides.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

using namespace zupi;
using engine::GameObject;
using engine::Time;
using engine::Vector3;

namespace {

// Shared helpers for timing and sprites. The tests mostly let the game run and watch for a state
// to change, but several first write a platform's timers or speeds directly, to get a known
// starting point.
class PlatformVariantsTest : public testsupport::HeroTest {
 protected:
  // Steps until pred holds; returns the game time it first held, or -1.
  template <class Pred>
  float TimeWhen(float limit, Pred pred) {
    // The limit is in seconds at 60 steps each, so 3 gives 180 steps. The predicate is tested
    // after each step, which makes the answer exact to about one frame (0.017 s); the tolerances
    // of 0.02 allow for that. The -1 on a timeout fails the EXPECT_NEAR that follows.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      Step();
      if (pred()) return Time::time();
    }
    return -1;
  }
  // Looks at the object itself only and gives an empty name when it has no renderer or no sprite.
  std::string SpriteName(GameObject* o) {
    auto* r = o->GetComponent<engine::SpriteRenderer>();
    return r && r->sprite ? r->sprite->name() : "";
  }
};

TEST_F(PlatformVariantsTest, OnOffLetsTheHeroThroughFromTwoSecondsToTwoPointFourAndLandsWhileStillInvisible) {
  auto* p = Spawn("OnOffPlatform_city", {0, 0, 0})->GetComponent<OnOffPlatform>();
  Step();
  // Take the random shift out so the cycle starts now.
  p->timeGap = 0;
  // One value serves as both the platform's cycle start and the test's zero, so the times below
  // can be compared with the cycle directly.
  float start = p->m_lastOffTime = Time::time();
  auto alpha = [&] { return p->GetComponent<engine::SpriteRenderer>()->color.a; };

  float off = TimeWhen(3, [&] { return p->IsPassable(); });
  EXPECT_NEAR(off - start, 2.0f, 0.02f);
  EXPECT_LT(alpha(), 0.35f) << "mostly faded by then";
  float on = TimeWhen(1, [&] { return !p->IsPassable(); });
  EXPECT_NEAR(on - start, 2.4f, 0.02f);
  EXPECT_LT(alpha(), 0.01f) << "solid again while not yet visible";
  // This reaches about 2.65 s into the cycle, inside the fade-in that runs from 2.4 to 2.8. The
  // further 0.2 s below ends at about 2.85, when the platform must be fully opaque.
  RunFor(0.25f);
  EXPECT_FALSE(p->IsPassable());
  EXPECT_LT(alpha(), 0.9f) << "fading back in";
  RunFor(0.2f);
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  float next = TimeWhen(3, [&] { return p->IsPassable(); });
  EXPECT_NEAR(next - start, 2.8f + 2.0f, 0.04f) << "a new cycle begins when the fade-in ends";
}

TEST_F(PlatformVariantsTest, TwoSidedSpikesRestDownForOneAndAHalfSecondsAndStandUpForHalfASecond) {
  auto* p = Spawn("PlatformTwoSides_city", {0, 0, 0})->GetComponent<PlatformTwoSides>();
  GameObject* zone = p->spikeZone.get();
  // Taken before the first step, because the resting time counts from the frame that lowers the
  // spikes.
  float t0 = Time::time();
  Step();
  EXPECT_FALSE(zone->activeSelf()) << "the first frame lowers them";
  float up = TimeWhen(2, [&] { return zone->activeSelf(); });
  EXPECT_NEAR(up - t0, 1.5f, 0.04f);
  EXPECT_EQ(SpriteName(p->gameObject()), "platforms/city_spikes_up");
  float down = TimeWhen(1, [&] { return !zone->activeSelf(); });
  EXPECT_NEAR(down - up, 0.5f, 0.04f);
  EXPECT_EQ(SpriteName(p->gameObject()), "platforms/city_spikes_down");
  // Measured from the moment they went down, to show that the second rest is as long as the first.
  float again = TimeWhen(2, [&] { return zone->activeSelf(); });
  EXPECT_NEAR(again - down, 1.5f, 0.04f);
}

TEST_F(PlatformVariantsTest, TwoSidedPlatformOffScreenNeverRaisesItsSpikes) {
  auto* p = Spawn("PlatformTwoSides_city", {0, 8, 0})->GetComponent<PlatformTwoSides>();
  bool raised = false;
  // Five seconds cover more than two full cycles of 1.5 s down and 0.5 s up. The flag is updated
  // on each step, since a raise lasting half a second could be missed by a look at the end.
  for (int i = 0; i < 5 * 60; ++i) {
    Step();
    raised = raised || p->spikeZone->activeSelf();
  }
  EXPECT_FALSE(raised);
  EXPECT_EQ(SpriteName(p->gameObject()), "platforms/city_spikes_down");
}

// Falling onto raised spikes: the bubble saves the hero on a two-sided
// platform but not on a plain spike strip.
struct SpikeCase {
  const char* name;
  bool strip;
  bool bubble;
  // The expected outcome; the other fields set up the scene.
  bool dies;
};

class SpikeContactTest : public PlatformVariantsTest, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeContactTest, FallingOntoRaisedSpikes) {
  const SpikeCase& c = GetParam();
  MakeHero(0, 0.75f);
  GameObject* spikes = nullptr;
  if (c.strip) {
    // A trigger, so the hero enters it instead of landing on it. Its box is 0.155 high around y =
    // 0.17, which puts its top near 0.25, below the hero's start at 0.75.
    spikes = Build(R"([{"name": "Strip", "position": [0, 0.17], "components": [
        {"type": "SpriteRenderer", "sprite": "platforms/city_spikes_up"},
        {"type": "BoxCollider2D", "isTrigger": true, "size": [0.84, 0.155]},
        {"type": "PlatformSpikes"}]}])")[0];
  } else {
    auto* p = Spawn("PlatformTwoSides_city", {0, 0, 0})->GetComponent<PlatformTwoSides>();
    Step();
    // Holds the spikes up for the whole test. The step comes first because the first frame lowers
    // them. The next change is then moved 100 s away, and the flag and the zone are set together
    // so that the platform's state agrees with what the hero touches.
    p->m_nextChangeTime = Time::time() + 100;
    p->m_isSpikeOn = true;
    p->SetSpikes(true);
    ASSERT_TRUE(p->spikeZone->activeSelf());
    spikes = p->gameObject();
  }
  if (c.bubble)
    Spawn("PowerUpBubbleImmunity", hero->transform().position())->GetComponent<PowerUpBubbleImmunity>()->DoAction(hero);
  // Set last, so the step taken for the two-sided platform doesn't change the speed of the fall.
  // Ten steps at 3 units/s cover at least 0.5 units, from about 0.75 down to the spikes.
  rb->SetVelocity({0, -3});
  Step(10);
  EXPECT_EQ(ai->IsZupiDead(), c.dies) << c.name;
  if (c.dies) {
    EXPECT_EQ(LastDeath(), "enemyCollision");
  }
  (void)spikes;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpikeContactTest,
                         ::testing::Values(SpikeCase{"two-sided, bare", false, false, true},
                                           SpikeCase{"two-sided, bubble", false, true, false},
                                           SpikeCase{"strip, bare", true, false, true},
                                           SpikeCase{"strip, bubble", true, true, true}),
                         [](const auto& info) {
                           // Built from the flags because GoogleTest allows only letters, digits
                           // and underscores in these names, and the case names contain commas and
                           // spaces. The two flags give four different names, as uniqueness
                           // requires.
                           return std::string(info.param.strip ? "Strip" : "TwoSided") +
                                  (info.param.bubble ? "WithBubble" : "Bare");
                         });

// Fast falls: the landing bounce and the spike contact can come in the same
// physics step; the fall speed before the bounce decides.
TEST_F(PlatformVariantsTest, FastFallsOntoRaisedTwoSidedSpikesAlwaysKill) {
  for (int speed = 2; speed <= 12; ++speed) {
    for (int h = 0; h < 5; ++h) {
      // Five starts from 0.6 to 0.748 vary where in a physics step the contact falls. At 12
      // units/s one step of 1/60 s covers 0.2 units, so a single height would test only one such
      // alignment per speed.
      float startY = 0.6f + 0.037f * static_cast<float>(h);
      MakeHero(0, startY);
      auto* p = Spawn("PlatformTwoSides_city", {0, 0, 0})->GetComponent<PlatformTwoSides>();
      Step();
      p->m_nextChangeTime = Time::time() + 100;
      p->m_isSpikeOn = true;
      p->SetSpikes(true);
      rb->SetVelocity({0, -static_cast<float>(speed)});
      Step(30);
      EXPECT_TRUE(ai->IsZupiDead()) << "speed " << speed << ", start " << startY;
      engine::Destroy(p->gameObject());
      engine::Destroy(hero);
      Step();
      Time::SetTimeScale(1);  // the death stars froze the game
    }
  }
}

// The two-hit platform: the hero drops on it from just above, again and again.
class DestructableTest : public PlatformVariantsTest {
 protected:
  void SetUp() override {
    PlatformVariantsTest::SetUp();
    MakeHero(0, 0.6f, 1.33f);
    platform = Spawn("DestructablePlatform_city", {0, 0, 0})->GetComponent<DestructablePlatform>();
  }
  // Drops the hero onto the platform and waits for the landing.
  bool Land() {
    // Waits at most 60 steps for the counter to change. Exactly one more hit is required, so both
    // a missed landing and one landing counted twice return false.
    int before = platform->hitCounter;
    hero->transform().SetPosition({0, 0.6f, 0});
    rb->SetVelocity({0, -1});
    for (int i = 0; i < 60 && platform->hitCounter == before; ++i) Step();
    return platform->hitCounter == before + 1;
  }
  DestructablePlatform* platform = nullptr;
};

TEST_F(DestructableTest, WithMaxHitTwoTheFirstLandingCracksItAndTheSecondBreaksIt) {
  ASSERT_TRUE(Land());
  RunFor(0.5f);
  EXPECT_EQ(SpriteName(platform->gameObject()), "platforms/city_twohit_1") << "first frame of the second list";
  EXPECT_FALSE(platform->m_destroyMove);
  EXPECT_TRUE(platform->gameObject()->activeSelf());

  ASSERT_TRUE(Land());
  // The landing dip snaps the platform back to its height when it ends
  // (2/7 s); the sinking is measured after that.
  RunFor(0.35f);
  float y = platform->transform().position().y;
  // Half a second at 1 unit/s gives the 0.5 units checked below. With the 0.35 s before, 0.85 s
  // have passed since the break, so the platform is still there; the next 0.25 s take it past the
  // one second after which it is handed back.
  RunFor(0.5f);
  EXPECT_EQ(SpriteName(platform->gameObject()), "platforms/city_twohit_2");
  EXPECT_NEAR(platform->transform().position().y, y - 0.5f, 0.02f) << "sinks at 1 unit/s";
  RunFor(0.25f);
  EXPECT_FALSE(platform->gameObject()->activeSelf()) << "handed back a second after the break";

  // Placing it again must undo the break completely: a leftover count would make the next landing
  // break it at once, and a leftover flag would let it sink untouched.
  platform->Reposition({0, 1, 0});
  EXPECT_EQ(SpriteName(platform->gameObject()), "platforms/city_twohit_0");
  EXPECT_EQ(platform->hitCounter, 0);
  EXPECT_FALSE(platform->m_destroyMove);
}

TEST_F(DestructableTest, WithMaxHitOneTheFirstLandingBreaksIt) {
  // With a limit of one the cracked stage is skipped, and the first landing goes straight to the
  // broken sprite.
  platform->SetMaxhit(1);
  ASSERT_TRUE(Land());
  EXPECT_TRUE(platform->m_destroyMove);
  RunFor(1.1f);
  EXPECT_EQ(SpriteName(platform->gameObject()), "platforms/city_twohit_2");
  EXPECT_FALSE(platform->gameObject()->activeSelf());
}

TEST_F(PlatformVariantsTest, MovingPlatformWrapsAtTheSideBorders) {
  struct Case {
    float x, speed, wrapsTo;
  };
  for (Case c : {Case{1.79f, 0.3f, -1.8f}, Case{-1.79f, -0.3f, 1.8f}}) {
    auto* p = Spawn("MovingPlatform_city", {c.x, 0, 0})->GetComponent<MovingPlatform>();
    p->movingSpeed = c.speed;
    float last = c.x;
    // Stops on the frame of the wrap. At 0.3 units/s a step moves 0.005, so from 1.79 the border
    // at 1.8 is only a few steps away and ten are enough. One step too many would move the
    // platform off the exact border value compared below.
    for (int i = 0; i < 10 && std::abs(p->transform().position().x - c.wrapsTo) > 0.1f; ++i) {
      // Saved before each step, so after the loop it holds the last position before the wrap.
      last = p->transform().position().x;
      Step();
    }
    EXPECT_FLOAT_EQ(p->transform().position().x, c.wrapsTo) << "from " << c.x;
    EXPECT_LE(std::abs(last), 1.8f) << "it never stands past the border";
    engine::Destroy(p->gameObject());
  }
}

TEST_F(PlatformVariantsTest, PingPongReusedElsewhereSwingsAboutItsFirstPlacement) {
  auto* p = Spawn("PlatformPingPong_city", {0, 0, 0})->GetComponent<PlatformPingPong>();
  p->avoidOffScreen = false;
  p->speed = 0.5f;
  p->lineDistance = 1;
  RunFor(0.5f);
  // Placed outside its line, which runs from -1 to 1 around the first placement at x = 0. One
  // second at 0.5 units/s takes it from -1.4 to -0.9, so it must travel back and not jump.
  p->Reposition({-1.4f, 0.5f, 0});
  RunFor(1.0f);
  EXPECT_NEAR(p->transform().position().x, -0.9f, 0.03f) << "heads back at its own speed";
  // Starting values outside the range of the swing, so the first sample replaces both.
  float lo = 9, hi = -9;
  // From -0.9 it takes 3.8 s to reach 1 and another 4 s to get back to -1, so ten seconds include
  // both ends.
  for (int i = 0; i < 10 * 60; ++i) {
    Step();
    float x = p->transform().position().x;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_NEAR(lo, -1, 0.03f);
  EXPECT_NEAR(hi, 1, 0.03f);
  // Only the centre of the swing stays with the first placement; the height follows the new one.
  EXPECT_FLOAT_EQ(p->transform().position().y, 0.5f);
}

}  // namespace

// The special hazards: a second venom adds its time to the overlay, the
// black hole's field shrinks the hero by his distance to its centre, and
// the bomber hovers at most five times between two landings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "actors/AttractorScaller.h"
#include "actors/BombScript.h"
#include "actors/BomberZupiController.h"
#include "actors/HeroFixture.h"
#include "actors/VenonOverlay.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"

using namespace zupi;
using engine::GameObject;
using engine::Time;

namespace {

class HazardsTest : public testsupport::HeroTest {};

// Time is counted from t0 throughout. The first venom would end at t0 + 4.5; the second, taken at
// t0 + 2, must add to that end and not restart the clock, so the overlay lasts until t0 + 9 and
// not t0 + 6.5.
TEST_F(HazardsTest, ASecondVenomAddsItsTimeAndTheLastSecondFades) {
  MakeHero(0, 0);
  auto* overlay = Build(R"([{"name": "Venon", "position": [0, 0, -1], "components": [
      {"type": "VenonOverlay", "VenonQuads": ["./Dark", "./Centre", "./Dark2"]}],
    "children": [
      {"name": "Dark", "components": [{"type": "SpriteRenderer", "sprite": "platforms/city_plain"}]},
      {"name": "Centre", "components": [{"type": "SpriteRenderer", "sprite": "platforms/city_plain"}]},
      {"name": "Dark2", "components": [{"type": "SpriteRenderer", "sprite": "platforms/city_plain"}]}]}])")[0]
                      ->GetComponent<VenonOverlay>();
  Step();
  GameObject* centre = overlay->gameObject()->FindChild("Centre");
  EXPECT_FALSE(centre->activeSelf()) << "off until a venom is taken";
  float t0 = Time::time();
  overlay->ActiveQuads(true, 4.5f);
  RunFor(2);
  overlay->ActiveQuads(true, 4.5f);
  EXPECT_NEAR(overlay->ActiveUntil(), t0 + 9, 0.001f);
  // 2 + 6.3 s have passed, so about 0.7 s are left and the fade has begun. This alpha is kept to
  // compare with the one half a second later, when about 0.2 s are left.
  RunFor(6.3f);  // t0 + 8.3
  ASSERT_TRUE(overlay->IsActive());
  float alpha = centre->GetComponent<engine::SpriteRenderer>()->color.a;
  EXPECT_GT(alpha, 0.6f);
  RunFor(0.5f);  // t0 + 8.8
  EXPECT_TRUE(overlay->IsActive());
  engine::Color c = centre->GetComponent<engine::SpriteRenderer>()->color;
  // Dark is the first entry of VenonQuads, so its colour is the one the other pieces have to
  // match.
  engine::Color first = overlay->gameObject()->FindChild("Dark")->GetComponent<engine::SpriteRenderer>()->color;
  EXPECT_LT(c.a, alpha - 0.4f) << "fading out";
  EXPECT_EQ(c, first) << "every piece in the first piece's colour";
  RunFor(0.3f);  // t0 + 9.1
  EXPECT_FALSE(overlay->IsActive());
  EXPECT_FALSE(centre->activeSelf());
}

TEST_F(HazardsTest, TheBlackHoleFieldShrinksTheHeroByHisDistanceToItsCentre) {
  // A field of radius 1: a collider of radius 2 on an object at half scale.
  Build(R"([{"name": "Field", "position": [0, 0], "scale": [0.5, 0.5], "components": [
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 2},
      {"type": "AttractorScaller"}]}])");
  // He starts at -3, well outside the radius of 1, so nothing has touched his scale before the
  // first case.
  MakeHero(-3, 0);
  Step();
  struct Case {
    float d, scale;
  };
  // At 0.95 of the radius or more the field leaves the scale alone: the hero
  // keeps the 0.7 he was given.
  for (Case c :
       {Case{0.1f, 0.4f}, Case{0.2f, 0.4f}, Case{0.3f, 0.6f}, Case{0.45f, 0.9f}, Case{0.7f, 1}, Case{0.96f, 0.7f}}) {
    // Set again for every case, so a result left by the case before cannot pass for this one. None
    // of the cases expects the field itself to produce 0.7, which makes an untouched scale
    // recognisable.
    hero->transform().SetLocalScale({0.7f, 0.7f, 1});
    hero->transform().SetPosition({c.d, 0, 0});
    Step(2);
    EXPECT_NEAR(hero->transform().localScale().x, c.scale, 0.001f) << "at " << c.d;
  }
  // He leaves with the 0.7 of the last case, so a scale of 1 shows that leaving restores his size
  // and does not just stop changing it.
  hero->transform().SetPosition({-3, 0, 0});
  Step(2);
  EXPECT_FLOAT_EQ(hero->transform().localScale().x, 1) << "full size once out of the field";
}

class BomberTest : public testsupport::HeroTest {
 protected:
  // The bomber stands in for the hero here: MakeHero is not called, so the inherited hero, ai and
  // rb stay null. The ground's top is at -0.5 + 0.1 = -0.4 and the bomber's feet at -0.16 - 0.23 =
  // -0.39, so he drops a hair's breadth and the half second lets him settle.
  void SetUp() override {
    HeroTest::SetUp();
    auto objs = Build(R"([
      {"name": "Ground", "tag": "solidPlatform", "position": [0, -0.5], "components": [
        {"type": "SpriteRenderer", "sprite": "platforms/city_plain"},
        {"type": "BoxCollider2D", "size": [3, 0.2]}]},
      {"name": "Bomber", "tag": "Player", "position": [0, -0.16], "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0"},
        {"type": "Rigidbody2D", "mass": 4, "freezeRotation": true},
        {"type": "BoxCollider2D", "size": [0.32, 0.46]},
        {"type": "BomberZupiController"}]}])");
    bomber = objs[1]->GetComponent<BomberZupiController>();
    body = objs[1]->GetComponent<engine::Rigidbody2D>();
    RunFor(0.5f);
  }
  // Press and release each get a step of their own, so a velocity read after a tap is already one
  // step past the release.
  void Tap() {
    engine::Input::InjectTouch(engine::TouchPhase::Began, {270, 480});
    Step();
    engine::Input::InjectTouch(engine::TouchPhase::Ended, {270, 480});
    Step();
  }
  // Steps until the bomber falls with no hover running; false on landing.
  bool WaitForFall() {
    // The limit makes a fall that never comes fail the caller's ASSERT instead of hanging the
    // test.
    for (int i = 0; i < 120; ++i) {
      if (bomber->m_isFalling && !bomber->m_isCoroutineGravityRunning) return true;
      Step();
    }
    return false;
  }
  BomberZupiController* bomber = nullptr;
  engine::Rigidbody2D* body = nullptr;
};

TEST_F(BomberTest, HoversAtMostFiveTimesUntilItLandsAgain) {
  ASSERT_TRUE(bomber->m_isGrounded);
  Tap();
  EXPECT_GT(body->velocity().y, 3) << "a grounded tap jumps";
  RunFor(0.1f);
  EXPECT_FALSE(bomber->m_isGrounded);
  // The jump from the ground is not counted, so the first hover reads 1. Taps 1 to 5 lift him;
  // taps 6 and 7 do not, and the counter stays at 5.
  for (int hover = 1; hover <= 7; ++hover) {
    ASSERT_TRUE(WaitForFall()) << "hover " << hover;
    Tap();
    bool lifted = body->velocity().y > 0;
    EXPECT_EQ(lifted, hover <= 5) << "hover " << hover;
    EXPECT_EQ(bomber->m_numJumpNonGrounded, std::min(hover, 5));
  }
  for (int i = 0; i < 180 && !bomber->m_isGrounded; ++i) Step();
  EXPECT_TRUE(bomber->m_isGrounded);
  EXPECT_EQ(bomber->m_numJumpNonGrounded, 0) << "landing gives the hovers back";
}

class BombChainTest : public testsupport::HeroTest {};

TEST_F(BombChainTest, TouchingTheLitBombLightsTheNextOneOfTheChain) {
  // Builds one bomb of the chain. A null prev leaves the prevBomb key out, which makes the bomb
  // the head of the chain, lit from the start.
  auto bomb = [](const char* name, float x, const char* prev) {
    engine::Json b = {{"name", name},
                      {"position", {x, 0}},
                      {"components",
                       {{{"type", "SpriteRenderer"}, {"sprite", "hazards/bomb_unlit"}},
                        {{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 0.2}},
                        {{"type", "Animation"},
                         {"clip", "bombAnimToDelete"},
                         {"clips", {"bombAnimToDelete"}},
                         {"playAutomatically", false}},
                        {{"type", "BombScript"}}}}};
    // Index 3 is the BombScript entry, so a component added before it in the list above moves this
    // index.
    if (prev) b["components"][3]["prevBomb"] = prev;
    return b;
  };
  engine::Json chain = engine::Json::array({bomb("A", -1, nullptr), bomb("B", 0, "/A"), bomb("C", 1, "/B")});
  // He stays two units above the bombs, whose radius is 0.2, so only the calls made by touch below
  // can light anything.
  MakeHero(0, 2);
  auto objs = engine::BuildAndWake(world(), chain);
  Step();
  auto lit = [&](int i) { return objs[i]->GetComponent<BombScript>()->IsLit(); };
  EXPECT_TRUE(lit(0));
  EXPECT_FALSE(lit(1));
  EXPECT_FALSE(lit(2));
  // Calls the trigger handler directly with the hero's collider, so the order of the touches does
  // not depend on physics.
  auto touch = [&](int i) {
    objs[i]->GetComponent<BombScript>()->OnTriggerEnter2D(hero->GetComponent<engine::Collider2D>());
    Step();
  };
  touch(0);
  EXPECT_TRUE(lit(1));
  // Being lit is not enough to pass the flame on: B is lit now, but C waits until B itself is
  // touched.
  EXPECT_FALSE(lit(2));
  touch(1);
  EXPECT_TRUE(lit(2));
}

}  // namespace

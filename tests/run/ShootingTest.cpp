// The hero's shooting step: one shot per fresh tap at most every 0.25 s,
// paid in Diamantitos (a balance of 0 still pays for one), and in improved
// mode aimed at the lowest enemy of the narrowest strip that holds one.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/BulletLogic.h"
#include "actors/HeroFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace zupi;
using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {

class ShootingTest : public testsupport::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    ProfsAndPrefs::currentDiamantitos = 10;
    ProfsAndPrefs::improvedFire = true;
    MakeHero(0, 0);
    ai->acelerometerActive = true;
    RunFor(0.5f);  // past the first cadence window
  }
  // A tap at a world point: a finger down for one frame, then up.
  void TapAt(float x, float y) {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint({x, y, 0});
    Input::InjectTouch(engine::TouchPhase::Began, {s.x, s.y});
    Step();
    Input::InjectTouch(engine::TouchPhase::Ended, {s.x, s.y});
    Step();
  }
  std::vector<GameObject*> Bullets() {
    std::vector<GameObject*> out;
    for (BulletLogic* b : world().FindObjectsOfType<BulletLogic>())
      if (!b->gameObject()->markedForDestroy()) out.push_back(b->gameObject());
    return out;
  }
  GameObject* Enemy(const char* name, float x, float y) {
    std::string json = std::string(R"([{"name": ")") + name + R"(", "tag": "enemy", "position": [)" +
                       std::to_string(x) + ", " + std::to_string(y) + "]}]";
    return Build(json.c_str())[0];
  }
};

TEST_F(ShootingTest, TapsCloserThanTheCadenceFireOnce) {
  struct Case {
    int framesApart;
    int shots;
  };
  for (Case c : {Case{12, 1}, Case{18, 2}}) {  // 0.2 s and 0.3 s
    RunFor(0.5f);
    int before = AcelerometerInput::totalShots;
    TapAt(0, 2);
    Step(c.framesApart - 2);
    TapAt(0, 2);
    EXPECT_EQ(AcelerometerInput::totalShots - before, c.shots) << c.framesApart << " frames apart";
  }
}

TEST_F(ShootingTest, HoldingAFingerDoesNotRepeat) {
  int before = AcelerometerInput::totalShots;
  Vector3 s = engine::Camera::main()->WorldToScreenPoint({0, 2, 0});
  Input::InjectTouch(engine::TouchPhase::Began, {s.x, s.y});
  RunFor(1);
  EXPECT_EQ(AcelerometerInput::totalShots - before, 1);
}

TEST_F(ShootingTest, AShotAtZeroLeavesMinusOneAndTheNextIsRefused) {
  ProfsAndPrefs::currentDiamantitos = 0;
  TapAt(0, 2);
  EXPECT_EQ(ProfsAndPrefs::currentDiamantitos, -1);
  EXPECT_EQ(Bullets().size(), 1u);
  RunFor(0.5f);
  TapAt(0, 2);
  EXPECT_EQ(ProfsAndPrefs::currentDiamantitos, -1);
  EXPECT_EQ(Bullets().size(), 0u) << "the first bullet left the view, no second one";
}

// Improved aiming: the hero stands at the origin and taps the column x = 0.
struct StripCase {
  const char* name;
  std::vector<std::pair<float, float>> enemies;  // in the order they were made
  Vector2 aimedAt;
};

class StripTargetingTest : public ShootingTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTargetingTest, BulletFliesTowardTheChosenPoint) {
  const StripCase& c = GetParam();
  int i = 0;
  for (auto [x, y] : c.enemies) Enemy(("E" + std::to_string(i++)).c_str(), x, y);
  TapAt(0, 2);
  auto bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u) << c.name;
  Vector2 v = bullets[0]->GetComponent<engine::Rigidbody2D>()->velocity();
  float want = std::atan2(c.aimedAt.y, c.aimedAt.x), got = std::atan2(v.y, v.x);
  EXPECT_NEAR(got, want, 0.02f) << c.name;
}

// The top of the view is 8/3 above the camera's centre.
constexpr float kTop = 2.6666667f;

INSTANTIATE_TEST_SUITE_P(
    Table, StripTargetingTest,
    ::testing::Values(StripCase{"lowest of two in the narrow strip", {{0, 3}, {0, 1}}, {0, 1}},
                      StripCase{
                          "narrow strip beats a lower enemy in a wider one", {{0.15f, 0.8f}, {0.05f, 2}}, {0.05f, 2}},
                      StripCase{"0.15 aside: found through the 0.4 strip", {{0.15f, 1.5f}}, {0.15f, 1.5f}},
                      StripCase{"0.3 aside: found only through the 0.8 strip", {{0.3f, 2}}, {0.3f, 2}},
                      StripCase{"equal heights: the first listed", {{-0.05f, 1}, {0.05f, 1}}, {-0.05f, 1}},
                      StripCase{"0.5 aside: none, up the tapped column", {{0.5f, 2}}, {0, kTop}},
                      StripCase{"below the strips' floor: none", {{0, 0.4f}}, {0, kTop}},
                      StripCase{"above the strips' top: none", {{0, 5.2f}}, {0, kTop}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ShootingTest, SimpleModeNeverAimsBelowAQuarterUnitAboveTheHero) {
  ProfsAndPrefs::improvedFire = false;
  TapAt(1, -1);
  auto bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  Vector2 v = bullets[0]->GetComponent<engine::Rigidbody2D>()->velocity();
  // Toward (1, 0.25, -10) from the hero at the origin: the camera's depth
  // is part of the direction, so the push in the plane is small.
  Vector3 d{1, 0.25f, -10};
  EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(d.y, d.x), 0.02f);
}

}  // namespace

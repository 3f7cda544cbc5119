// The far decorations that change every band of height: each band's own
// pictures, a piece every few units a screen ahead, and no draw from the
// random sequence that lays out the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "backgrounds/BkgHeightBands.h"
#include "platform/Random.h"
#include "support/GameFixture.h"

using zupi::BkgHeightBands;

namespace {

class HeightBandsTest : public testsupport::GameTest {
 protected:
  engine::GameObject* cam = nullptr;
  BkgHeightBands* bands = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    cam = Camera(0);
    Build(R"([{"name": "Day", "active": false, "components": [{"type": "SpriteRenderer"}]},
              {"name": "Kite", "active": false, "components": [{"type": "SpriteRenderer"}]},
              {"name": "Lantern", "active": false, "components": [{"type": "SpriteRenderer"}]}])");
    bands = Build(R"([{"name": "Bands", "components": [{"type": "BkgHeightBands",
        "objectsToSpawn": ["/Day", "/Kite", "/Lantern"], "bandSizes": [2, 1], "bandHeight": 50,
        "spacing": 3, "startHeight": 6}]}])")[0]
                ->GetComponent<BkgHeightBands>();
  }
};

TEST_F(HeightBandsTest, EachBandHasItsOwnPicturesAndTheListStartsAgainAfterTheLast) {
  EXPECT_EQ(bands->BandAt(10), 0);
  EXPECT_EQ(bands->BandAt(75), 1);
  struct Case {
    int n;
    float y;
    std::set<std::string> from;
  } cases[] = {{0, 10, {"Day", "Kite"}}, {1, 49, {"Day", "Kite"}}, {2, 60, {"Lantern"}}, {3, 120, {"Day", "Kite"}}};
  for (const auto& c : cases) {
    engine::GameObject* t = bands->TemplateFor(c.n, c.y);
    ASSERT_NE(t, nullptr) << c.y;
    EXPECT_TRUE(c.from.count(t->name)) << c.y << " " << t->name;
  }
}

TEST_F(HeightBandsTest, PiecesComeAScreenAheadWithoutTouchingTheRandomSequence) {
  engine::Random::InitState(42);
  float expected = engine::Random::value();
  engine::Random::InitState(42);
  for (float y = 0; y <= 120; y += 1) {
    cam->transform().SetPosition({0, y, -10});
    Step();
  }
  EXPECT_EQ(engine::Random::value(), expected);  // the level's draws are untouched
  int pieces = static_cast<int>(bands->gameObject()->children().size());
  EXPECT_GT(pieces, 30);  // about one every 3 units over 125
  EXPECT_LT(pieces, 60);
  float highest = -1e9f;
  for (engine::GameObject* c : bands->gameObject()->children())
    highest = std::max(highest, c->transform().position().y);
  EXPECT_GT(highest, 120 + 2.67f);  // laid ahead of the view's top
  EXPECT_LT(highest, 120 + 3 * 2.67f + 3);
}

}  // namespace

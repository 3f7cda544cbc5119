// The run's little shows: a banner at each new hundred metres of apex, a
// floating "+N" with sparkles for Diamantitos taken, and none of it with
// reduced motion.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "run/AcelerometerInput.h"
#include "run/RunJuice.h"
#include "support/GameFixture.h"

using zupi::ProfsAndPrefs;
using zupi::RunJuice;

namespace {

class RunJuiceTest : public testsupport::GameTest {
 protected:
  zupi::AcelerometerInput* hero = nullptr;
  engine::GameObject* banner = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    Camera(0);
    // The hero as the shows see him: tagged, with his apex (no physics needed).
    engine::GameObject* h = Build(R"([{"name": "Zupi", "tag": "Player",
                                       "components": [{"type": "AcelerometerInput", "enabled": false}]}])")[0];
    hero = h->GetComponent<zupi::AcelerometerInput>();
    Build(R"([{"name": "Canvas", "components": [{"type": "Canvas"},
                {"type": "RunJuice", "banner": "/Canvas/Banner", "bannerText": "/Canvas/Banner/Text",
                 "floatTemplate": "/Canvas/Plus", "sparkleTemplate": "/Canvas/Sparkle"}],
              "children": [
                {"name": "Banner", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
                {"name": "Plus", "active": false, "components": [{"type": "Text", "text": "+5"}]},
                {"name": "Sparkle", "active": false, "components": [{"type": "Image"}]}]}])");
    banner = world().Find("/Canvas/Banner");
    Step();
  }
  int Pieces(const char* name) {
    int n = 0;
    for (engine::GameObject* c : world().Find("/Canvas")->children())
      if (c->name.rfind(name, 0) == 0 && c->activeSelf() && !c->markedForDestroy()) ++n;
    return n;
  }
};

TEST_F(RunJuiceTest, ABannerAtEachNewHundredMetres) {
  EXPECT_FALSE(banner->activeSelf());
  hero->maxY = 99.f;
  Step();
  EXPECT_FALSE(banner->activeSelf());
  hero->maxY = 100.5f;
  Step(2);
  ASSERT_TRUE(banner->activeSelf());
  EXPECT_EQ(world().Find("/Canvas/Banner/Text")->GetComponent<engine::Text>()->text, "¡100 m!");
  Step(150);  // two and a half seconds: gone, and no new one for the same hundred
  EXPECT_FALSE(banner->activeSelf());
  hero->maxY = 180.f;
  Step(2);
  EXPECT_FALSE(banner->activeSelf());
  hero->maxY = 201.f;
  Step(2);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(RunJuice::BannerText(200), "¡200 m!");
}

TEST_F(RunJuiceTest, DiamantitosTakenFloatUpWithSparklesThatGoAway) {
  ProfsAndPrefs::numDiamonsCollectedInLevel += 5;
  Step(2);
  EXPECT_EQ(Pieces("Plus"), 1);  // one clone (the template stays inactive)
  EXPECT_EQ(Pieces("Sparkle"), 5);
  Step(70);
  EXPECT_EQ(Pieces("Plus"), 0);
  EXPECT_EQ(Pieces("Sparkle"), 0);
}

TEST_F(RunJuiceTest, NothingWithReducedMotion) {
  zupi::MotionSettings::SetReducedMotion(true);
  hero->maxY = 150.f;
  ProfsAndPrefs::numDiamonsCollectedInLevel += 5;
  Step(2);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(Pieces("Plus"), 0);
  EXPECT_EQ(Pieces("Sparkle"), 0);
  zupi::MotionSettings::SetReducedMotion(false);
}

}  // namespace

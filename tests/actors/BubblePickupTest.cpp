// A second bubble taken while one is worn: it adds its time to the worn
// shield and goes away, so the hero never wears two.
#include <gtest/gtest.h>

#include "actors/HeroFixture.h"
#include "actors/PowerUpBubbleImmunity.h"

using namespace zupi;
using engine::GameObject;
using engine::Time;

namespace {

class BubblePickupTest : public testsupport::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    MakeHero(0, 0);
    Step();
  }
  // A bubble being destroyed can still hang on the hero for a while, so marked children don't
  // count as worn.
  std::vector<PowerUpBubbleImmunity*> Worn() {
    std::vector<PowerUpBubbleImmunity*> out;
    for (GameObject* c : hero->children())
      if (auto* b = c->GetComponent<PowerUpBubbleImmunity>(); b && !c->markedForDestroy()) out.push_back(b);
    return out;
  }
};

// A bubble lasts 5 s: after 2 s the first has 3 left, and the second adds 5 to the end time,
// giving 8.
TEST_F(BubblePickupTest, ASecondBubbleWithThreeSecondsLeftGivesEightAndStaysOneBubble) {
  auto* worn = Spawn("PowerUpBubbleImmunity", {-1, 0, 0})->GetComponent<PowerUpBubbleImmunity>();
  Step();
  worn->DoAction(hero);
  ASSERT_EQ(Worn().size(), 1u);
  RunFor(2);
  ASSERT_NEAR(worn->endTime - Time::time(), 3, 0.02f);

  int items = ProfsAndPrefs::numItemsCollectedInLevel;
  float endBefore = worn->endTime;
  // The hero flies up into a second bubble.
  engine::Ref<GameObject> second(
      Spawn("PowerUpBubbleImmunity", hero->transform().position() + engine::Vector3{0, 0.4f, 0}));
  // At 3 units a second the 0.4 gap takes about 0.13 s; the loop stops once the bubble is gone,
  // and 30 steps cap it if it is never taken.
  rb->SetVelocity({0, 3});
  for (int i = 0; i < 30 && second; ++i) Step();
  rb->SetVelocity({0, 0});
  EXPECT_EQ(ProfsAndPrefs::numItemsCollectedInLevel, items + 1) << "the hero took it";
  EXPECT_FALSE(second) << "it extends the worn shield instead of being worn";
  ASSERT_EQ(Worn().size(), 1u);
  EXPECT_EQ(Worn()[0], worn);
  EXPECT_NEAR(worn->endTime, endBefore + 5, 1e-4f) << "3 s left become 8";
  EXPECT_NEAR(worn->trigeredAtTime, Time::time(), 0.02f) << "the extension restarts its clock";

  // Stops 0.1 s before the end time, and the next run goes 0.1 s past it, so a shield that ends
  // early or late fails the test.
  RunFor(worn->endTime - Time::time() - 0.1f);
  EXPECT_EQ(Worn().size(), 1u) << "still on just before the eight seconds are up";
  RunFor(0.2f);
  EXPECT_TRUE(Worn().empty()) << "gone when they are";
}

}  // namespace

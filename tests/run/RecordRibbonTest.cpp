// The end of a run: the best score beside the run's, and the record ribbon
// with confetti only when the run beat the stored best.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "run/RecordRibbon.h"
#include "support/GameFixture.h"

using zupi::ProfsAndPrefs;
using zupi::RecordRibbon;

namespace {

class RecordRibbonTest : public testsupport::GameTest {
 protected:
  engine::GameObject* window = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    window = Build(R"([{"name": "Window", "active": false, "components": [
        {"type": "RecordRibbon", "ribbon": "/Window/Ribbon", "bestText": "/Window/Best",
         "confettiTemplate": "/Window/Confetti"}],
      "children": [{"name": "Ribbon", "active": false},
                   {"name": "Best", "components": [{"type": "Text"}]},
                   {"name": "Confetti", "active": false, "components": [{"type": "Image"}]}]}])")[0];
  }
  void TearDown() override {
    RecordRibbon::RememberBestAtRunStart(-1);
    GameTest::TearDown();
  }
  // As the game does it: the best noted at the run's start, then the end of
  // the run saves (folding the run's score into maxPoints) and shows the window.
  void Show(int points, int best) {
    RecordRibbon::RememberBestAtRunStart(best);
    ProfsAndPrefs::currentPoints = points;
    ProfsAndPrefs::maxPoints = std::max(best, points);
    window->SetActive(true);
    Step(2);
  }
  bool Ribbon() { return world().Find("/Window/Ribbon")->activeSelf(); }
  std::string Best() { return world().Find("/Window/Best")->GetComponent<engine::Text>()->text; }
  int Confetti() {
    int n = 0;
    for (engine::GameObject* c : window->children())
      if (c->name.rfind("Confetti", 0) == 0 && c->activeSelf() && !c->markedForDestroy()) ++n;
    return n;
  }
};

TEST_F(RecordRibbonTest, ARecordRunGetsTheRibbonAndConfettiThatFallAway) {
  Show(15200, 9800);
  EXPECT_TRUE(Ribbon());
  EXPECT_EQ(Best(), "15200");
  EXPECT_GT(Confetti(), 10);
  Step(4 * 60);
  EXPECT_EQ(Confetti(), 0);
  EXPECT_TRUE(Ribbon());  // the ribbon stays with the window
}

TEST_F(RecordRibbonTest, AnOrdinaryRunShowsTheBestOnly) {
  Show(4300, 9800);
  EXPECT_FALSE(Ribbon());
  EXPECT_EQ(Best(), "9800");
  EXPECT_EQ(Confetti(), 0);
  struct Case {
    int points, best;
    bool record;
  } cases[] = {{1, 0, true}, {0, 0, false}, {500, 500, false}, {501, 500, true}};
  for (auto c : cases) EXPECT_EQ(RecordRibbon::IsRecord(c.points, c.best), c.record) << c.points << " " << c.best;
}

TEST_F(RecordRibbonTest, ReducedMotionKeepsTheRibbonStillAndDropsTheConfetti) {
  zupi::MotionSettings::SetReducedMotion(true);
  Show(15200, 9800);
  EXPECT_TRUE(Ribbon());
  EXPECT_EQ(Confetti(), 0);
  zupi::MotionSettings::SetReducedMotion(false);
}

}  // namespace

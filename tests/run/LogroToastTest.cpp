// The achievement toast of a run: each achievement earned shows once, one
// after another, dropping in from above (or, with reduced motion, simply
// there), and the run's own progress earns them as it goes.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Logros.h"
#include "profile/MotionSettings.h"
#include "run/LogroToast.h"
#include "support/GameFixture.h"

using zupi::ProfsAndPrefs;

namespace {

// Builds a canvas with one toast panel and feeds it in two ways: by filling the static queue of
// achievements to announce, or by setting the run's world and height and letting the game earn
// one. Frames are then run and the panel's active flag, title and height are read. The panel rests
// at y = -10, so a larger y means it is still on its way down.
class LogroToastTest : public testsupport::GameTest {
 protected:
  engine::GameObject* panel = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    Camera(0);
    Build(R"([{"name": "Canvas", "components": [{"type": "Canvas"},
                {"type": "LogroToast", "panel": "/Canvas/Toast", "icon": "/Canvas/Toast/Icon",
                 "title": "/Canvas/Toast/Title"}],
              "children": [{"name": "Toast", "components": [{"type": "RectTransform", "anchoredPosition": [0, -10]}],
                            "children": [{"name": "Icon", "components": [{"type": "Image"}]},
                                         {"name": "Title", "components": [{"type": "Text"}]}]}]}])");
    panel = world().Find("/Canvas/Toast");
    Step();
  }
  std::string Title() { return world().Find("/Canvas/Toast/Title")->GetComponent<engine::Text>()->text; }
  float Y() { return panel->GetComponent<engine::RectTransform>()->anchoredPosition.y; }
};

TEST_F(LogroToastTest, EachEarnedAchievementShowsOnceInTurn) {
  EXPECT_FALSE(panel->activeSelf());
  ProfsAndPrefs::logrosToAnnounce = {"poder_judias", "enemigos_10"};
  // By the second frame the first title is up and the drop has begun but not ended, which the
  // height check below relies on.
  Step(2);
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(Title(), "¡Qué gases!");
  EXPECT_GT(Y(), -10.f) << "still dropping in from above";
  RunFor(1.f);
  EXPECT_FLOAT_EQ(Y(), -10.f);
  // Some 3.4 s after the queue was filled the first toast has had its turn and the second title
  // has replaced it.
  RunFor(2.4f);
  EXPECT_EQ(Title(), "Cazabichos") << "the next one after the first";
  RunFor(3.5f);
  EXPECT_FALSE(panel->activeSelf());
  // Shown entries leave the queue; one left behind would be announced again.
  EXPECT_TRUE(ProfsAndPrefs::logrosToAnnounce.empty());
}

TEST_F(LogroToastTest, WithReducedMotionItOnlyAppearsAndGoes) {
  zupi::MotionSettings::SetReducedMotion(true);
  ProfsAndPrefs::logrosToAnnounce = {"poder_judias"};
  Step(2);
  ASSERT_TRUE(panel->activeSelf());
  // Two frames after queueing, the animated toast in the test above is still higher than this, so
  // equality here proves the drop was skipped.
  EXPECT_FLOAT_EQ(Y(), -10.f) << "in its place from the first frame";
  RunFor(2.7f);
  EXPECT_FALSE(panel->activeSelf());
  // The setting is static, so it is switched back for the tests that follow.
  zupi::MotionSettings::SetReducedMotion(false);
}

TEST_F(LogroToastTest, TheRunsProgressEarnsAchievementsAsItGoes) {
  ProfsAndPrefs::worldInLevel = 2;
  // Just past the 100 m goal of world 2 and short of the 250 m one used at the end.
  ProfsAndPrefs::maxHeightInLevel = 101.f;
  RunFor(0.6f);
  ASSERT_NE(ProfsAndPrefs::logros.Find("altura_bosque_100"), nullptr);
  EXPECT_EQ(ProfsAndPrefs::logros.Find("altura_ciudad_100"), nullptr) << "another world's height";
  EXPECT_FALSE(ProfsAndPrefs::logros.Find("altura_bosque_100")->kept) << "the service has not heard of it yet";
  EXPECT_EQ(Title(), "Bosque: 100 m");
  // At the end of the run its figures join the totals once.
  zupi::Logros::AddRunToTotals();
  // The second call must change nothing: runs stays 1 and the best height stays 101.
  zupi::Logros::AddRunToTotals();
  EXPECT_EQ(ProfsAndPrefs::logros.runs, 1);
  EXPECT_EQ(ProfsAndPrefs::logros.bestHeight.at(2), 101);
  // Progress toward 250 reads 101 even though the run's height is now in the totals too; adding
  // both would give 202.
  EXPECT_EQ(zupi::Logros::Progress(*zupi::Logros::Find("altura_bosque_250")), 101) << "counted once";
}

}  // namespace

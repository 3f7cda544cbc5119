// The first-run hint of the controls: shown only to a player with no best
// score in the endless mode, worded for his platform, gone once he climbs.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"
#include "run/ControlsHint.h"
#include "support/GameFixture.h"

using zupi::ControlsHint;
using zupi::ProfsAndPrefs;

namespace {

// Runs the hint in a small world of camera, hero and label, and checks when it shows and what
// makes it go. Build makes the camera with the chosen game mode, then the hero, then the hint, so
// the first two exist when the hint wakes. Tests then step frames, 60 to the second, and look at
// whether the hint object is still active.
class ControlsHintTest : public testsupport::GameTest {
 protected:
  engine::GameObject* hero = nullptr;
  engine::GameObject* hint = nullptr;

  void Build(int mode) {
    engine::BuildAndWake(world(), engine::Json{{"name", "Main Camera"},
                                               {"tag", "MainCamera"},
                                               {"position", {0, 0, -10}},
                                               {"components",
                                                {{{"type", "Camera"}, {"orthographicSize", 2.6666667}},
                                                 {{"type", "GameModeController"}, {"modeOfGame", mode}}}}});
    // The hero's input component is present but disabled; the tests move him or mark him dead by
    // hand.
    hero = engine::BuildAndWake(world(),
                                engine::Json{{"name", "Zupi"},
                                             {"tag", "Player"},
                                             {"position", {0, -1, 0}},
                                             {"components", {{{"type", "AcelerometerInput"}, {"enabled", false}}}}})[0];
    // The base class is named because Build(int) hides its Build, which takes JSON text.
    hint = testsupport::GameTest::Build(R"([{"name": "Hint", "components": [
        {"type": "ControlsHint", "label": "/Hint/Text", "showSeconds": 5, "climbToHide": 6, "fadeSeconds": 0.5}],
      "children": [{"name": "Text", "components": [{"type": "Text", "text": ""}]}]}])")[0];
  }
  engine::Text* Label() { return hint->children()[0]->GetComponent<engine::Text>(); }
};

TEST_F(ControlsHintTest, FirstRunShowsTheKeysAndFadesOnceHeClimbs) {
  Build(0);
  Step(2);
  ASSERT_TRUE(hint->activeSelf());
  EXPECT_EQ(Label()->text, ControlsHint::HintText(false));
  EXPECT_NE(ControlsHint::HintText(false), ControlsHint::HintText(true));
  Step(60);
  EXPECT_TRUE(hint->activeSelf());  // still reading it after a second
  // He started at -1, so this is a climb of 7, past the 6 of climbToHide.
  hero->transform().SetPosition({0, 6, 0});
  Step(40);  // the half-second fade
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(ControlsHintTest, GoneAtOnceWhenHeDiesThoughTheGameFreezes) {
  Build(0);
  Step(2);
  ASSERT_TRUE(hint->activeSelf());
  hero->GetComponent<zupi::AcelerometerInput>()->m_ZupiDie = true;
  // With time scaled to 0, a fade that counts scaled time would never end.
  engine::Time::SetTimeScale(0);
  Step(40);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(ControlsHintTest, GoneAfterItsTimeEvenWithoutClimbing) {
  Build(0);
  // Six seconds cover the 5 of showSeconds and the 0.5 of the fade.
  Step(6 * 60);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(ControlsHintTest, NotShownToAPlayerWithABestScore) {
  // Set before Build, so the best score is already there when the hint wakes.
  ProfsAndPrefs::maxPoints = 1200;
  Build(0);
  Step(2);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(ControlsHintTest, NotShownInAdventureLevels) {
  Build(1);  // their own tutorials teach the controls
  Step(2);
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace

// Taps meant for the interface: a finger that comes down on a button (which
// then is the selected element) does not shoot; one on a bare picture of the
// interface, with nothing selected, does; and a tap beside the button after
// it was pressed shoots again, since pressing elsewhere drops the selection.
#include <gtest/gtest.h>

#include "actors/HeroFixture.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace zupi;
using engine::Input;
using engine::Json;
using engine::Vector2;

namespace {

class ShootingInterfaceTest : public testsupport::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    ProfsAndPrefs::currentDiamantitos = 10;
    // As in the app, input is read before the interface looks at the finger.
    engine::InputSystem::Get();
    MakeHero(0, 0);
    ai->acelerometerActive = true;
    // A screen-space canvas at the reference size: canvas pixels are screen pixels.
    auto rect = [](float x, float y) {
      return Json{{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {100, 100}}};
    };
    Json ui = Json::array(
        {Json{{"name", "EventSystem"}, {"components", Json::array({Json{{"type", "EventSystem"}}})}},
         Json{{"name", "CanvasHUD"},
              {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}},
                                          Json{{"type", "CanvasScaler"}}})},
              {"children",
               Json::array({Json{{"name", "btnPause"},
                                 {"components",
                                  Json::array({rect(200, 400), Json{{"type", "Image"}}, Json{{"type", "Button"}}})}},
                            Json{{"name", "imgFrame"},
                                 {"components", Json::array({rect(-200, 400), Json{{"type", "Image"}}})}}})}}});
    engine::BuildAndWake(world(), ui);
    RunFor(0.5f);  // past the first cadence window
  }
  // Shots fired by a tap at a screen point (origin bottom-left).
  int ShotsFromTapAt(Vector2 p) {
    RunFor(0.5f);
    int before = AcelerometerInput::totalShots;
    Input::InjectTouch(engine::TouchPhase::Began, p);
    Step();
    Input::InjectTouch(engine::TouchPhase::Ended, p);
    Step(2);
    return AcelerometerInput::totalShots - before;
  }
};

TEST_F(ShootingInterfaceTest, OnlyATapOnTheSelectedElementIsKeptFromShooting) {
  const Vector2 button{270 + 200, 480 + 400}, picture{270 - 200, 480 + 400}, beside{270 + 200, 480 + 250};
  struct Case {
    const char* name;
    Vector2 at;
    int shots;
  };
  for (Case c : {Case{"on the button", button, 0}, Case{"beside the button, after pressing it", beside, 1},
                 Case{"on a picture, nothing selected", picture, 1}, Case{"on the button again", button, 0}}) {
    engine::Log::ClearCaptured();
    EXPECT_EQ(ShotsFromTapAt(c.at), c.shots) << c.name;
    EXPECT_EQ(engine::Log::Contains("UI Pressed, do not shoot"), c.shots == 0) << c.name;
  }
}

}  // namespace

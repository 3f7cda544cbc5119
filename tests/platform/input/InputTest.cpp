// Input: touch phases frame by frame, keys, the keyboard tilt, the mouse as
// a finger, and scripted input replayed on the right frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public testsupport::EngineTest {
 protected:
  // Input is reached through static calls, so a touch, key or scripted tilt left by one test would
  // show up in the next without the reset.
  void SetUp() override {
    EngineTest::SetUp();
    InputSystem::Get();
    Input::Reset();
  }
  // Steps up to the given number of frames and collects the phase of the first touch. It stops at
  // the first frame without a touch, so a result shorter than asked means the touch has gone.
  std::vector<TouchPhase> PhasesOverFrames(int frames) {
    std::vector<TouchPhase> out;
    for (int i = 0; i < frames; ++i) {
      Step();
      if (Input::touchCount() == 0) break;
      out.push_back(Input::GetTouch(0).phase);
    }
    return out;
  }
};

TEST_F(InputTest, TouchPhasesAdvanceOncePerFrame) {
  Input::InjectTouch(TouchPhase::Began, {100, 200});
  // An injected event becomes visible in the next frame, so each inject is followed by a step
  // before the checks.
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  // No new event: the finger is still down but has not moved.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(TouchPhase::Moved, {110, 190});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the previous position: 110 - 100 and 190 - 200.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
  Input::InjectTouch(TouchPhase::Ended, {110, 190});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The Ended touch stays readable for one frame and is then dropped.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);

  // Down and up between two frames: still one frame of Began, then Ended.
  Input::InjectTouch(TouchPhase::Began, {5, 5});
  Input::InjectTouch(TouchPhase::Ended, {5, 5});
  EXPECT_EQ(PhasesOverFrames(4), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputTest, MouseIsFingerZeroAndKeysReportDownHeldUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 60;
  Input::HandleEvent(e);
  // SDL_Event is a union, so the same object can be reused once the button event has been handled;
  // the key fields overwrite the button's.
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_AC_BACK;  // the device's back key is Escape
  Input::HandleEvent(e);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // SDL counts y downwards from the top, so 60 becomes 900 here.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(30, 960 - 60));  // bottom-left origin
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  // The key symbol set for the press is still in the event, so this releases the same key.
  e.type = SDL_KEYUP;
  Input::HandleEvent(e);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, ArrowKeysTiltGentlyAndComeBackToLevelQuickly) {
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.f);
  Input::InjectKey(KeyCode::RightArrow, true);
  Step(6);  // a tenth of a second: on the way, far from full
  float partial = Input::acceleration().x;
  EXPECT_GT(partial, 0.05f);
  EXPECT_LT(partial, 0.15f);
  // 36 frames in all, 0.6 s of holding.
  Step(30);
  EXPECT_NEAR(Input::acceleration().x, Input::kKeyFullTilt, 1e-5f);  // a hold tops out well short of 1 g
  EXPECT_LT(Input::kKeyFullTilt, 0.5f);
  Input::InjectKey(KeyCode::RightArrow, false);
  Step(6);
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.f);  // let go: level again within 0.1 s
  // The other way round, straight from a right hold: quickly through level, then the slow ramp.
  Input::InjectKey(KeyCode::RightArrow, true);
  Step(30);
  Input::InjectKey(KeyCode::RightArrow, false);
  // Release and opposite press fall in the same frame. Six frames must be enough to lose the full
  // right tilt and cross to the left.
  Input::InjectKey(KeyCode::A, true);
  Step(6);
  EXPECT_LT(Input::acceleration().x, 0.f);
  Step(30);
  EXPECT_NEAR(Input::acceleration().x, -Input::kKeyFullTilt, 1e-5f);
  Input::SetScriptedAcceleration(0.3f);  // a script wins over the device
  Step();
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.3f);
}

TEST_F(InputTest, ScriptEventsHappenOnTheFrameWhoseTimeReachesThem) {
  std::string error;
  InputScript script = InputScript::Parse(
      "# a comment\n"
      "{\"t\": 0.5, \"tilt\": -0.4}\n"
      "{\"t\": 1.0, \"tap\": [0.5, 0.25]}\n"
      "{\"t\": 1.5, \"key\": \"Escape\", \"hold\": 0.2}\n"
      "{\"t\": 2.0, \"press\": \"Canvas/panelHUD/btnPause\"}\n",
      error);
  ASSERT_EQ(error, "") << error;
  std::vector<std::string> pressed;
  Input::SetPressHandler([&](const std::string& p) {
    pressed.push_back(p);
    return true;
  });
  struct Seen {
    // -1 means not seen yet; an event that never happens keeps it and fails the checks after the
    // loop.
    double tiltAt = -1, tapBeganAt = -1, tapEndedAt = -1, keyDownAt = -1, keyUpAt = -1;
  } seen;
  // 150 frames are 2.5 s, which leaves room after the last event at 2.0.
  for (int frame = 0; frame < 150; ++frame) {
    // Passes the time the coming step will reach, so an event due in that frame is applied before
    // the frame runs and not one frame late.
    script.ApplyUpTo(Time::state().unscaledTime + dt);
    Step();
    double now = Time::state().unscaledTime;
    if (seen.tiltAt < 0 && Input::acceleration().x == -0.4f) seen.tiltAt = now;
    if (Input::touchCount() && Input::GetTouch(0).phase == TouchPhase::Began) {
      seen.tapBeganAt = now;
      // The tap is given as fractions of a 540 by 960 screen: 0.5 * 540 = 270 and 0.25 * 960 =
      // 240, counted from the bottom.
      EXPECT_NEAR(Input::GetTouch(0).position.x, 270, 1e-3);
      EXPECT_NEAR(Input::GetTouch(0).position.y, 240, 1e-3);
    }
    if (Input::touchCount() && Input::GetTouch(0).phase == TouchPhase::Ended) seen.tapEndedAt = now;
    if (Input::GetKeyDown(KeyCode::Escape)) seen.keyDownAt = now;
    if (Input::GetKeyUp(KeyCode::Escape)) seen.keyUpAt = now;
  }
  const double frame = 1.0 / 60;
  EXPECT_NEAR(seen.tiltAt, 0.5, frame);
  EXPECT_NEAR(seen.tapBeganAt, 1.0, frame);
  EXPECT_NEAR(seen.tapEndedAt, seen.tapBeganAt + frame, 1e-6);
  EXPECT_NEAR(seen.keyDownAt, 1.5, frame);
  // Pressed at 1.5 and held for 0.2.
  EXPECT_NEAR(seen.keyUpAt, 1.7, frame);
  EXPECT_EQ(pressed, std::vector<std::string>{"Canvas/panelHUD/btnPause"});
  EXPECT_TRUE(script.finished());
  // The handler captures the local list by reference, so it must be removed before this function
  // returns.
  Input::SetPressHandler(nullptr);
}

TEST_F(InputTest, BadScriptLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"t\": 1, \"tilt\": 0.1}\nnot json\n", "line 2: not a JSON object"},
      {"{\"tilt\": 0.1}\n", "line 1: needs a number \"t\""},
      {"{\"t\": 1, \"key\": \"F13\"}\n", "line 1: unknown key \"F13\""},
      {"{\"t\": 1, \"jump\": true}\n", "line 1: needs one of tilt, tap, key, press"},
  };
  // The messages are compared whole. Line numbers start at 1, and a valid first line does not hide
  // the fault in the second.
  for (const Case& c : cases) {
    std::string error;
    InputScript::Parse(c.text, error);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace

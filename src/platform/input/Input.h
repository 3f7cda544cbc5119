// Input as game code reads it: the device tilt, touches, a few held keys,
// the platform. Static, like the clocks; the InputSystem (an EngineSystem)
// brings it forward once per frame in BeginFrame, before any game code runs.
//
// Rules:
// - Everything read during a frame is what was true at its start: events
//   that arrive during a frame (SDL events, injected touches, scripted
//   input) take effect at the next BeginFrame.
// - Touch phases: Began on the frame a finger comes down, then Moved or
//   Stationary, Ended on the frame it lifts (it is gone the frame after).
//   The mouse's left button is finger 0 on a desktop.
// - Positions are screen pixels with the origin at the bottom-left.
// - Acceleration x is in g (-1 full left tilt, +1 full right). Scripted
//   acceleration, once set, overrides the device until cleared. The arrow
//   keys and A/D tilt gently (see KeyTiltStep); a gamepad's stick tilts the
//   full range.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/input/FrameInput.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{};       // screen pixels, origin bottom-left
  Vector2 deltaPosition{};  // since last frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// The keys the game asks about. Escape doubles as the device's back button.
enum class KeyCode { None, Escape, Home, Menu, Space, Return, LeftArrow, RightArrow, UpArrow, DownArrow, A, D };

enum class RuntimePlatform { Desktop = 0, Android = 1, IPhonePlayer = 2 };

class Input {
 public:
  static Vector3 acceleration();
  static int touchCount();
  static Touch GetTouch(int index);  // 0 <= index < touchCount()
  static const std::vector<Touch>& touches();

  static bool GetKey(KeyCode key);      // held
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame

  // The mouse (finger 0 on a desktop), screen pixels, origin bottom-left.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static RuntimePlatform platform();
  static bool isMobilePlatform() { return platform() != RuntimePlatform::Desktop; }

  // The keys' tilt: held, it grows to kKeyFullTilt (4.2 units/s at the
  // default sensitivity, under a second across the field) over
  // kKeyRampUpSeconds; let go, it is back to level within kKeyReleaseSeconds.
  // The options' sensitivity multiplies it like any tilt.
  static constexpr float kKeyFullTilt = 0.35f;
  static constexpr float kKeyRampUpSeconds = 0.3f;
  static constexpr float kKeyReleaseSeconds = 0.08f;
  // One frame of that ramp: the keys' tilt moved towards target (in g).
  static float KeyTiltStep(float tilt, float target, float dt);

  // ---- scripted input and tests --------------------------------------------
  static void SetScriptedAcceleration(float xInG);
  static void ClearScriptedAcceleration();
  // The device's tilt where it does not come through SDL (the browser's
  // orientation events), in g; like the sensor, it takes over from the keys.
  static void SetDeviceAcceleration(float xInG);
  // A touch event as a finger would make it; applies at the next BeginFrame.
  static void InjectTouch(TouchPhase phase, Vector2 screenPosition, int fingerId = 0);
  static void InjectKey(KeyCode key, bool down);
  // Forces the reported platform (tests of mobile-only paths).
  static void SetPlatformOverride(RuntimePlatform p);
  static void ClearPlatformOverride();

  // ---- the interface toolkit's hooks ----------------------------------------
  // The UI's event system says whether the pointer of this frame is over (or
  // was consumed by) an interface element; game code asks before reacting to taps.
  static void MarkPointerOverUI(bool over);
  static bool IsPointerOverUI();
  // Clicking an interface element by object path ("Canvas/panelHUD/btnPause"):
  // the UI installs the handler; it returns false when there is no such element.
  using PressHandler = std::function<bool(const std::string& objectPath)>;
  static void SetPressHandler(PressHandler handler);
  static bool InjectPress(const std::string& objectPath);

  // ---- recording and playback ------------------------------------------------
  // The recorder hears, after every BeginFrame, what that frame consumed
  // (with the presses made since the frame before). Empty: nobody listens.
  using FrameObserver = std::function<void(const FrameInput&)>;
  static void SetFrameObserver(FrameObserver observer);
  // While a source is set, BeginFrame takes the frame's events and tilt from
  // it instead of the device, the keys' ramp, scripts and injections (a
  // replay playing); presses are made by the player before the frame.
  using FrameSource = std::function<FrameInput()>;
  static void SetFrameSource(FrameSource source);

  // ---- engine side -----------------------------------------------------------
  // One SDL event from the app's event pump (queued until the next BeginFrame).
  static void HandleEvent(const SDL_Event& event);
  // Advances phases and applies queued events; the InputSystem calls it.
  static void BeginFrame(float unscaledDelta);
  // Forgets every touch, key and scripted value (new engine, tests).
  static void Reset();
};

// Vibration: rumble where the device can, nothing otherwise.
namespace Handheld {
void Vibrate();
int vibrationCount();  // how many times it was asked (tests, headless runs)
}  // namespace Handheld

}  // namespace engine

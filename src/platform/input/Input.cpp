/*
 * Collects input events in queues and turns them, once per frame, into the state that game code
 * reads. HandleEvent and the Inject calls append to the queues; BeginFrame ages the touches,
 * applies the queues, settles the tilt and reports the frame to an observer if one is set. A frame
 * source replaces the queued events and the tilt, which is how a replay runs through the same path
 * as a device. Everything shares the one State object behind S(), which has no locking, so calls
 * belong on one thread.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Renderer.h"

namespace engine {
namespace {

constexpr int kMouseFinger = 0;

struct QueuedTouch {
  TouchPhase phase;
  Vector2 position;
  int finger;
};

struct QueuedKey {
  KeyCode key;
  bool down;
};

struct State {
  std::vector<Touch> touches;
  std::vector<QueuedTouch> queuedTouches;
  std::vector<QueuedKey> queuedKeys;
  // held lasts from press to release; down and up hold only the current frame's changes and are
  // emptied by each BeginFrame.
  std::set<KeyCode> held, down, up;
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  std::vector<std::pair<int, bool>> queuedButtons;
  Vector2 mouse{};
  std::optional<float> scripted;
  // Once a reading has arrived it stays set until Reset, so from then on the keys and the stick no
  // longer steer.
  std::optional<float> sensorX;
  float gamepadX = 0;
  float keyTilt = 0;
  Vector3 acceleration{0, -1, 0};
  bool pointerOverUI = false;
  Input::PressHandler press;
  std::optional<RuntimePlatform> platformOverride;
  // Maps SDL's arbitrary finger ids to small numbers, with an entry only while the finger is down.
  std::map<SDL_FingerID, int> fingerIds;
  int vibrations = 0;
  Input::FrameObserver observer;
  Input::FrameSource source;
  std::vector<std::string> pressesSinceFrame;
};

State& S() {
  static State s;
  return s;
}

KeyCode FromSDL(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_HOME:
    case SDLK_AC_HOME:
      return KeyCode::Home;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_a:
      return KeyCode::A;
    case SDLK_d:
      return KeyCode::D;
    default:
      return KeyCode::None;
  }
}

// Window coordinates (SDL, top-left) to screen pixels (bottom-left, inside the letterbox).
Vector2 WindowToScreen(float wx, float wy) {
  Renderer* r = Renderer::Current();
  // With no window, a screen 960 high is assumed and only y is flipped: (100, 200) becomes (100,
  // 760).
  if (!r || !r->window()) return {wx, static_cast<float>(960) - wy};
  int ww = 1, wh = 1;
  SDL_GetWindowSize(r->window(), &ww, &wh);
  // Output pixels can outnumber window units on high-density displays. With a window 540 wide and
  // an output of 1080, sx is 2, so wx 100 is output pixel 200 before the letterbox offset is taken
  // off.
  float sx = r->outputWidth() / static_cast<float>(std::max(1, ww));
  float sy = r->outputHeight() / static_cast<float>(std::max(1, wh));
  auto vp = r->viewport();
  float x = wx * sx - vp.x, y = wy * sy - vp.y;
  return {x, static_cast<float>(vp.h) - y};
}

Vector2 NormalisedToScreen(float nx, float ny) {
  Renderer* r = Renderer::Current();
  if (!r || !r->window()) return {nx * 540.f, (1 - ny) * 960.f};
  int ww = 1, wh = 1;
  SDL_GetWindowSize(r->window(), &ww, &wh);
  return WindowToScreen(nx * ww, ny * wh);
}

// Applies one queued event to the live touches. A move or release for a finger that isn't down is
// ignored; a release that cannot be shown yet goes to deferred, which the caller queues for the
// next frame.
void ApplyTouch(State& s, const QueuedTouch& q, std::vector<QueuedTouch>& deferred) {
  auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == q.finger; });
  switch (q.phase) {
    case TouchPhase::Began:
      // A repeated Began replaces the old touch, so a finger id never appears twice in the list.
      if (it != s.touches.end()) s.touches.erase(it);
      s.touches.push_back(Touch{q.finger, q.position, {}, TouchPhase::Began, 1});
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (it == s.touches.end()) break;
      // Several moves in one frame add up: from x 10 to 14 and then 19, the delta is 9, not 5.
      it->deltaPosition = it->deltaPosition + (q.position - it->position);
      it->position = q.position;
      // A touch that moves in the frame it began keeps Began, or game code would miss the press.
      if (it->phase != TouchPhase::Began && it->deltaPosition.sqrMagnitude() > 0) it->phase = TouchPhase::Moved;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (it == s.touches.end()) break;
      // By the next BeginFrame the touch has become Stationary, so the deferred release then goes
      // through.
      if (it->phase == TouchPhase::Began) {
        // A finger that came and went within one frame still shows Began first.
        deferred.push_back(q);
        break;
      }
      it->position = q.position;
      it->phase = q.phase;
      break;
  }
}

// A replay's frame in place of whatever was queued (deferred touches included:
// the recording holds them too).
void FeedQueues(State& s, const FrameInput& in) {
  s.queuedTouches.clear();
  for (const auto& t : in.touches)
    s.queuedTouches.push_back({static_cast<TouchPhase>(t.phase), t.position, static_cast<int>(t.finger)});
  s.queuedKeys.clear();
  for (const auto& k : in.keys) s.queuedKeys.push_back({static_cast<KeyCode>(k.key), k.down});
  s.queuedButtons.clear();
  for (const auto& b : in.buttons) s.queuedButtons.emplace_back(static_cast<int>(b.key), b.down);
}

// Copies the event queues without draining them, since BeginFrame still has to apply them; only
// the presses are taken out. A deferred release therefore shows up in two successive snapshots.
FrameInput Snapshot(State& s) {
  FrameInput f;
  for (const auto& t : s.queuedTouches)
    f.touches.push_back({static_cast<uint8_t>(t.phase), static_cast<uint8_t>(t.finger), t.position});
  for (const auto& k : s.queuedKeys) f.keys.push_back({static_cast<uint8_t>(k.key), k.down});
  for (const auto& [b, down] : s.queuedButtons) f.buttons.push_back({static_cast<uint8_t>(b), down});
  f.presses = std::move(s.pressesSinceFrame);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  s.pressesSinceFrame.clear();
  return f;
}

}  // namespace

// ---- reading ----------------------------------------------------------------------

Vector3 Input::acceleration() { return S().acceleration; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range gives a default Touch, whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int i) {
  const auto& t = S().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
// Refers to the live list, which the next BeginFrame changes; copy it to keep a frame's touches.
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetKey(KeyCode k) { return S().held.count(k) > 0; }
bool Input::GetKeyDown(KeyCode k) { return S().down.count(k) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().up.count(k) > 0; }

Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)]; }

RuntimePlatform Input::platform() {
  if (S().platformOverride) return *S().platformOverride;
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(__IPHONEOS__)
  return RuntimePlatform::IPhonePlayer;
#else
  return RuntimePlatform::Desktop;
#endif
}

// ---- scripted input -------------------------------------------------------------------

void Input::SetScriptedAcceleration(float x) {
  InputSystem::Get();
  S().scripted = x;
}
void Input::ClearScriptedAcceleration() { S().scripted.reset(); }
void Input::SetDeviceAcceleration(float x) { S().sensorX = x; }

void Input::InjectTouch(TouchPhase phase, Vector2 pos, int finger) {
  InputSystem::Get();
  S().queuedTouches.push_back({phase, pos, finger});
}

void Input::InjectKey(KeyCode key, bool down) {
  InputSystem::Get();
  S().queuedKeys.push_back({key, down});
}

void Input::SetPlatformOverride(RuntimePlatform p) { S().platformOverride = p; }
void Input::ClearPlatformOverride() { S().platformOverride.reset(); }

void Input::MarkPointerOverUI(bool over) { S().pointerOverUI = over; }
bool Input::IsPointerOverUI() { return S().pointerOverUI; }

void Input::SetPressHandler(PressHandler h) { S().press = std::move(h); }
bool Input::InjectPress(const std::string& path) {
  // Noted only while someone records, as nothing else empties the list. The path is kept even if
  // the handler then finds no such element.
  if (S().observer) S().pressesSinceFrame.push_back(path);
  return S().press ? S().press(path) : false;
}

void Input::SetFrameObserver(FrameObserver observer) {
  S().observer = std::move(observer);
  // Presses made for an earlier observer must not appear in the new one's first frame.
  S().pressesSinceFrame.clear();
}
void Input::SetFrameSource(FrameSource source) { S().source = std::move(source); }

// ---- engine side ----------------------------------------------------------------------

void Input::HandleEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's auto-repeat is not a new press.
      if (e.key.repeat) break;
      KeyCode k = FromSDL(e.key.keysym.sym);
      if (k != KeyCode::None) s.queuedKeys.push_back({k, e.type == SDL_KEYDOWN});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // real fingers come as finger events
      // Left is 0, right is 1, and all other buttons share 2, which keeps the index inside the
      // three-entry mouse arrays.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      s.queuedButtons.emplace_back(b, down);
      Vector2 p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // The left button also acts as a finger, so game code that reads only touches works with a
      // mouse.
      if (b == 0) s.queuedTouches.push_back({down ? TouchPhase::Began : TouchPhase::Ended, p, kMouseFinger});
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      s.mouse = p;
      // Only a drag with the left button down moves the finger; plain hovering just updates the
      // pointer position.
      if (e.motion.state & SDL_BUTTON_LMASK) s.queuedTouches.push_back({TouchPhase::Moved, p, kMouseFinger});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int id;
      if (auto it = s.fingerIds.find(e.tfinger.fingerId); it != s.fingerIds.end()) {
        id = it->second;
      } else {
        // Takes the lowest free number. With fingers 0 and 1 down, lifting 0 frees it, and the
        // next finger becomes 0 while the other stays 1.
        id = 0;
        std::set<int> used;
        for (auto& [k, v] : s.fingerIds) used.insert(v);
        while (used.count(id)) ++id;
        s.fingerIds[e.tfinger.fingerId] = id;
      }
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
      s.queuedTouches.push_back({ph, NormalisedToScreen(e.tfinger.x, e.tfinger.y), id});
      if (ph == TouchPhase::Ended) s.fingerIds.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Controller buttons become keys, so menus need no separate handling; unmapped buttons are
      // dropped.
      KeyCode k = e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK
                      ? KeyCode::Escape
                  : e.cbutton.button == SDL_CONTROLLER_BUTTON_START ? KeyCode::Menu
                  : e.cbutton.button == SDL_CONTROLLER_BUTTON_A     ? KeyCode::Return
                                                                    : KeyCode::None;
      if (k != KeyCode::None) s.queuedKeys.push_back({k, e.type == SDL_CONTROLLERBUTTONDOWN});
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        float v = e.caxis.value / 32767.f;
        // Raw values up to 4915 either way (under 0.15) read as 0. The rest isn't rescaled, so
        // output starts at about 0.15; the clamp catches -32768, which falls just below -1.
        s.gamepadX = std::fabs(v) < 0.15f ? 0.f : std::clamp(v, -1.f, 1.f);  // stick dead zone
      }
      break;
    case SDL_SENSORUPDATE: {
      SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
      if (sensor && SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL)
        s.sensorX = -e.sensor.data[0] / SDL_STANDARD_GRAVITY;  // device x is mirrored against ours
      break;
    }
    default:
      break;
  }
}

// The order matters: last frame's touches are aged first, a source fills the queues before the
// snapshot, and the snapshot is taken before the queues are drained.
void Input::BeginFrame(float dt) {
  State& s = S();
  // A zero or negative step would stall or reverse the key ramp, so a sixtieth of a second stands
  // in.
  if (dt <= 0) dt = 1.f / 60.f;
  // Lifted touches stayed readable for the whole previous frame and go only now.
  std::erase_if(s.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  s.down.clear();
  s.up.clear();
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);

  std::optional<FrameInput> fed;
  if (s.source) {
    fed = s.source();
    FeedQueues(s, *fed);
  }
  FrameInput consumed;
  if (s.observer) consumed = Snapshot(s);

  std::vector<QueuedTouch> deferred;
  // Emptied before the events are applied, so that afterwards it holds just the deferred releases,
  // ahead of anything that arrives later.
  std::vector<QueuedTouch> queued = std::move(s.queuedTouches);
  s.queuedTouches.clear();
  for (const QueuedTouch& q : queued) ApplyTouch(s, q, deferred);
  s.queuedTouches = std::move(deferred);
  // Makes the pointer follow finger 0 however it was produced, so injected and replayed touches
  // move it too.
  for (const Touch& t : s.touches)
    if (t.fingerId == kMouseFinger) s.mouse = t.position;

  for (const QueuedKey& k : s.queuedKeys) {
    // Only real changes count, so a second press of a held key does nothing. A press and release
    // within one frame sets both down and up and leaves the key not held.
    if (k.down && !s.held.count(k.key)) {
      s.held.insert(k.key);
      s.down.insert(k.key);
    } else if (!k.down && s.held.count(k.key)) {
      s.held.erase(k.key);
      s.up.insert(k.key);
    }
  }
  s.queuedKeys.clear();
  for (auto [b, down] : s.queuedButtons) {
    auto i = static_cast<size_t>(b);
    if (down && !s.mouseHeld[i]) s.mouseDown[i] = true;
    if (!down && s.mouseHeld[i]) s.mouseUp[i] = true;
    s.mouseHeld[i] = down;
  }
  s.queuedButtons.clear();

  // Opposite directions cancel: left and right held together aim for 0, either alone for 0.35 in
  // its direction.
  float target = kKeyFullTilt * (((s.held.count(KeyCode::RightArrow) || s.held.count(KeyCode::D)) ? 1.f : 0.f) -
                                 ((s.held.count(KeyCode::LeftArrow) || s.held.count(KeyCode::A)) ? 1.f : 0.f));
  // Stepped even when another source decides the tilt, so the ramp is up to date when the keys
  // take over again.
  s.keyTilt = KeyTiltStep(s.keyTilt, target, dt);

  // The first available source wins: replay, script, sensor, then keys plus stick. That sum is
  // clamped, so 0.35 from the keys and 0.8 from the stick give 1.
  float x;
  if (fed)
    x = fed->tilt;
  else if (s.scripted)
    x = *s.scripted;
  else if (s.sensorX)
    x = *s.sensorX;
  else
    x = std::clamp(s.keyTilt + s.gamepadX, -1.f, 1.f);
  s.acceleration = {x, -1.f, 0};
  // Called last, with the final tilt, so a replay need not repeat the ramp or depend on its frame
  // times.
  if (s.observer) {
    consumed.tilt = x;
    s.observer(consumed);
  }
}

// Keys steer like a phone tilted a little, never flat out: the tilt ramps
// slowly away from level, so a tap nudges and a hold carries, and quickly back
// towards it (also on the way through level to the other side), so he stops
// where aimed.
float Input::KeyTiltStep(float tilt, float target, float dt) {
  // At a sixtieth of a second per frame a step is about 0.019 away from level and 0.073 back, so
  // full tilt takes 18 frames to build and 5 to lose. Going from 0.2 to -0.35, the product is
  // negative and the fast rate applies until level is crossed.
  bool towardsLevel = std::fabs(target) < std::fabs(tilt) || target * tilt < 0;
  float step = kKeyFullTilt / (towardsLevel ? kKeyReleaseSeconds : kKeyRampUpSeconds) * dt;
  // The min and max stop the step at the target, so the tilt never overshoots and swings around
  // it.
  return tilt < target ? std::min(target, tilt + step) : std::max(target, tilt - step);
}

// The press handler survives because the interface installs it once for itself; the observer,
// source, platform override and vibration count are all cleared.
void Input::Reset() {
  PressHandler keep = std::move(S().press);
  S() = State{};
  S().press = std::move(keep);
}

// ---- vibration ----------------------------------------------------------------------

namespace Handheld {
void Vibrate() {
  // Counted before any device check, so the count also rises where nothing can rumble.
  ++S().vibrations;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // SDL finds only controllers that are already open, so others are passed over. The rumble runs
    // both motors at about three quarters strength for 400 ms.
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
      SDL_GameControllerRumble(c, 0xC000, 0xC000, 400);
  }
}
int vibrationCount() { return S().vibrations; }
}  // namespace Handheld

}  // namespace engine

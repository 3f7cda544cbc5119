// What one frame's input was, as Input::BeginFrame consumed it: the touch,
// key and mouse-button events queued since the frame before, the tilt it
// settled on, and the interface elements pressed by path before the frame.
// Recording these and feeding them back reproduces the frame exactly,
// whatever produced them (a device, a script, the demo player).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct FrameInput {
  struct TouchEvent {
    uint8_t phase = 0;  // TouchPhase
    uint8_t finger = 0;
    Vector2 position{};  // screen pixels, origin bottom-left
    bool operator==(const TouchEvent&) const = default;
  };
  struct KeyEvent {
    uint8_t key = 0;  // KeyCode, or the mouse button for buttons
    bool down = false;
    bool operator==(const KeyEvent&) const = default;
  };

  float tilt = 0;  // acceleration x in g
  std::vector<TouchEvent> touches;
  std::vector<KeyEvent> keys;
  std::vector<KeyEvent> buttons;
  std::vector<std::string> presses;

  bool HasEvents() const { return !touches.empty() || !keys.empty() || !buttons.empty() || !presses.empty(); }
  bool operator==(const FrameInput&) const = default;
};

}  // namespace engine

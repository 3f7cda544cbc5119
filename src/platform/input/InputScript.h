// Scripted input for headless play, tests and benchmarks: timed events read
// from JSON lines and replayed through Input on the frame whose time
// reaches them.
//
//   {"t": 1.5, "tilt": -0.4}                  acceleration x in g, held until the next tilt
//   {"t": 2.0, "tap": [0.5, 0.8]}             a touch at viewport x, y: begins, ends a frame later
//   {"t": 3.0, "key": "Escape", "hold": 0.2}  a key held for a while (default one frame)
//   {"t": 4.0, "press": "Canvas/panelHUD/btnPause"}   clicks an interface element
//
// Times are seconds of play since start on the unscaled clock (the game
// clock while the time scale is 1), so a paused game still gets the
// scripted press that resumes it. Blank lines and lines starting with '#'
// are skipped; a bad line is an error naming its line number.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/input/Input.h"

namespace engine {

class InputScript {
 public:
  struct Event {
    double t = 0;
    enum class Kind { Tilt, Tap, Key, Press } kind = Kind::Tilt;
    float tilt = 0;
    Vector2 viewport{};
    KeyCode key = KeyCode::None;
    double hold = 0;
    std::string path;
  };

  // Empty error on success.
  static InputScript Parse(const std::string& text, std::string& error);
  static InputScript Load(const std::string& file, std::string& error);

  // Feeds Input with everything due before a frame that ends at play time `until`.
  void ApplyUpTo(double until);
  bool finished() const { return next_ >= events_.size() && releases_.empty() && !pendingTapEnd_; }
  const std::vector<Event>& events() const { return events_; }

  static KeyCode KeyFromName(const std::string& name);

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  struct Release {
    double at;
    KeyCode key;
  };
  std::vector<Release> releases_;
  bool pendingTapEnd_ = false;
  Vector2 tapPosition_{};
};

}  // namespace engine

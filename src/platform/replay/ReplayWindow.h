// Shows a replay in a window of its own: the executable started again with
// --replay (on a scratch profile), so the game that asked is left exactly
// where it was and nothing of its state can leak into the replay's play.
// One window at a time; the game asks on its main thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ReplayWindow {
 public:
  // False (and why) when it cannot start one, or one is still open.
  static bool Open(const std::string& replayFile, uint64_t fromFrame, std::string& error);
  // Whether the last one opened is still showing.
  static bool IsOpen();
};

}  // namespace engine

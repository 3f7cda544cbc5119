// How high the main board's first players have climbed in an endless world:
// asked once as a run of that world starts, for the marks in its climb
// (autoplay/BoardMarks). The answer comes on the main thread at a later frame;
// offline, before the login, or when the service fails, nothing comes and the
// run simply has no marks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zupi {

struct BoardHeight {
  int position = 0;  // 0-based place on the board
  std::string playerId;
  std::string name;  // as the board shows it
  float height = 0;  // world units, the run's own
};

class BoardHeights {
 public:
  using OnRows = std::function<void(const std::vector<BoardHeight>&)>;
  // Sends the request when logged in; false (and `done` never called) otherwise.
  static bool Ask(int world, OnRows done);
  // The rows of a "leaderboard-heights" answer; odd rows are left out.
  static std::vector<BoardHeight> FromAnswer(const nlohmann::json& answer);
};

}  // namespace zupi

// The achievements' side at the service: it keeps each achievement the game
// earned, judges what it can and grants the rewards. After a login the
// service's list comes to this device (a player's achievements follow the
// account to a new one); at the end of a run, and when the Logros panel
// opens, what the service lacks goes to it. Offline nothing is sent and the
// achievements wait, earned but not kept, for the next time.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace zupi {

class LogrosSync {
 public:
  LogrosSync() = delete;

  static void Restore();
  static void Push();
  // An answer of "UnlockLogros" or "GetLogros" ("logros", and "granted"):
  // marks what the service keeps, adds the Diamantitos it granted to the
  // balance it already raised, and saves when anything changed.
  static void ApplyResult(const nlohmann::json& result);
};

}  // namespace zupi

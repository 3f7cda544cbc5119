// The device's own record of its player's account, taken from the profile
// as loaded: the balance, the power-ups, the hats and companions of the last
// inventory download, the best score and the name. The login offers it to
// the connection, whose in-process service makes the account again from it
// only when its database had to start anew (server/src/LocalAccount.h).
//
// Static, main thread, read-only on the profile.
#pragma once

#include <optional>

#include "platform/backend/Connection.h"

namespace zupi {

class LocalAccountRecord {
 public:
  LocalAccountRecord() = delete;

  // None for a profile that never ran (no first run): there is nothing to
  // recreate, and the login makes a new account with the starting balance.
  static std::optional<zupi::backend::LocalAccount> FromProfile();
};

}  // namespace zupi

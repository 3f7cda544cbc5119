// What the device itself holds of its player's account (the game's stored
// profile). The in-process service takes it for one case only: its database
// file was damaged and had to be started anew, and the device's record is
// the best there is (BackendService::RestoreAccount). It is never part of a
// request: a route that took it would let anyone set their own balance.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zupi::backend {

struct LocalAccount {
  std::string deviceId;
  std::int64_t diamantitos = 0;
  // Item id -> uses left; 1 for an item without uses (a hat, a companion).
  std::map<std::string, std::int64_t> items;
  std::int64_t bestScore = 0;
  std::string displayName;
};

}  // namespace zupi::backend

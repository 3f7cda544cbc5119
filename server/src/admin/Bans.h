// Bans the operators' console sets on accounts. A banned account's login is
// refused; the console ends its sessions and takes its row off the board when
// it bans it.
#pragma once

#include <optional>
#include <string>

#include "Storage.h"

namespace zupi::backend {

struct BanRow {
  std::string reason;
  std::string operatorName;
  std::int64_t at = 0;
};

std::optional<BanRow> FindBan(StorageTx& tx, const std::string& playerId);

// Throws AccountBanned (403) when the account is banned.
void RefuseBannedPlayer(StorageTx& tx, const std::string& playerId);

}  // namespace zupi::backend

/*
 * Looks up an account's ban row with the caller's own transaction, and turns the presence of a row
 * into a refusal whatever the row holds.
 */
#include "admin/Bans.h"

#include "ServiceError.h"

namespace zupi::backend {

std::optional<BanRow> FindBan(StorageTx& tx, const std::string& playerId) {
  auto rows = tx.Query("SELECT reason, operator, at FROM bans WHERE player_id = ?", {playerId});
  if (rows.empty()) return std::nullopt;
  // A NULL reason or operator becomes empty text and a NULL time becomes 0, so a row with gaps
  // still counts as a ban.
  return BanRow{rows[0][0].value_or(""), rows[0][1].value_or(""), std::stoll(rows[0][2].value_or("0"))};
}

void RefuseBannedPlayer(StorageTx& tx, const std::string& playerId) {
  if (FindBan(tx, playerId)) ThrowError(403, ErrorCode::AccountBanned, "this account has been suspended");
}

}  // namespace zupi::backend

/*
 * Makes an account again from what a device kept of it. One transaction inserts a new player under
 * the hash of the device id, then adds the balance, the items, the best score and the name. Items
 * that cannot be held and a refused name are listed under "skipped" and do not fail the restore.
 * The ranking hears of the score after the transaction has ended, with the same sequence number as
 * the stored row.
 */
#include <algorithm>
#include <cctype>

#include "BackendService.h"
#include "DisplayName.h"
#include "Log.h"
#include "ServiceError.h"
#include "Sha256.h"

namespace zupi::backend {
namespace {

// As far as a balance or a use count goes anywhere in the service.
constexpr std::int64_t kMaxRestored = 1'000'000'000'000LL;

// RandomHex counts bytes, so 8 gives an id of 16 digits, put in upper case.
std::string RestoredPlayerId() {
  std::string id = RandomHex(8);
  std::transform(id.begin(), id.end(), id.begin(), [](char c) { return char(std::toupper(c)); });
  return id;
}

// Only what the catalog still sells as one thing can be held: a bundle or a
// loot box is never in an inventory, and an item the catalog dropped is gone.
const CatalogItem* HoldableItem(const GameData& data, const std::string& itemId) {
  const CatalogItem* item = data.FindItem(itemId);
  return item && !item->IsBundle() && !item->IsLootBox() ? item : nullptr;
}

}  // namespace

Json BackendService::RestoreAccount(const LocalAccount& local) {
  const std::int64_t now = Now();
  const std::string deviceHash = Sha256Hex(local.deviceId);
  const NameReview review = ReviewDisplayName(local.displayName);
  const bool nameAllowed = !local.displayName.empty() && review.refusal == NameRefusal::None;
  Json answer;
  std::optional<StatisticRow> best;
  storage_->Transact([&](StorageTx& tx) {
    // Cleared first, so that a body run again does not keep the score of an earlier attempt.
    best.reset();
    if (tx.FindPlayerByDevice(deviceHash)) ThrowInvalid("the device already has an account");
    PlayerRow player;
    player.playerId = RestoredPlayerId();
    player.deviceHash = deviceHash;
    player.createdAt = now;
    player.lastReportAt = now;
    if (!tx.InsertPlayer(player)) ThrowInvalid("the device already has an account");
    // A negative amount becomes 0, and 0 writes no ledger line.
    const std::int64_t diamantitos = std::clamp<std::int64_t>(local.diamantitos, 0, kMaxRestored);
    if (diamantitos > 0) ChangeBalance(tx, player.playerId, kCurrencyDI, diamantitos, "restored", "local profile");
    Json items = Json::object();
    Json skipped = Json::array();
    for (const auto& [itemId, uses] : local.items) {
      const CatalogItem* item = HoldableItem(data_, itemId);
      if (!item || uses <= 0) {
        skipped.push_back(itemId);
        continue;
      }
      ItemRow row{RandomHex(8), player.playerId, item->itemId, item->itemClass, std::nullopt, now};
      // Uses are kept just for items sold by use. A permanent item with 7 uses gets a row without
      // a count, and the answer shows 1.
      if (item->usesPerGrant) row.remainingUses = std::min(uses, kMaxRestored);
      tx.InsertItem(row);
      items[itemId] = row.remainingUses.value_or(1);
    }
    if (local.bestScore > 0) {
      best = StatisticRow{player.playerId, kMainLeaderboard, std::min(local.bestScore, kMaxRestored), NextSeq(tx)};
      tx.PutStatistic(*best);
    }
    // SetDisplayName can still refuse an allowed name; the account is then made without one and
    // the answer holds null.
    const bool named = nameAllowed && tx.SetDisplayName(player.playerId, review.name, DisplayNameSkeleton(review.name));
    if (!nameAllowed && !local.displayName.empty()) skipped.push_back("displayName");
    answer = {{"playerId", player.playerId},
              {"diamantitos", diamantitos},
              {"items", items},
              {"bestScore", best ? best->value : 0},
              {"displayName", named ? Json(review.name) : Json(nullptr)},
              {"skipped", skipped}};
  });
  if (best) {
    leaderboard_->Put(best->playerId, best->value, best->seq);
    boardTop_.Forget();
  }
  LogEvent(LogLevel::Warn, "account_restored",
           {{"player", answer["playerId"].get<std::string>()}, {"diamantitos", answer["diamantitos"].dump()}});
  return answer;
}

}  // namespace zupi::backend

// Diamantitos changed by what happened in the game, each change with its
// reason and its own request id. The game sends them when it can, in the
// order they happened, possibly long after and more than once: a change is
// applied once, and what it may earn is held to what the reported play may
// have earned (the credit its run reports left).
#include <algorithm>

#include "BackendService.h"
#include "Log.h"
#include "ServiceError.h"

namespace zupi::backend {
namespace {

// The lowest balance the game itself can reach: a shot at 0 leaves a debt of one.
constexpr std::int64_t kLowestHeld = -1;
constexpr std::int64_t kHighestHeld = 1'000'000'000;

bool IsSpendReason(const std::string& reason) { return reason == "power-up" || reason == "item"; }

}  // namespace

Json BackendService::ChangeDiamantitos(const std::string& playerId, const std::string& requestId,
                                       const std::string& reason, const std::string& ref, std::int64_t amount) {
  if (reason != "run" && !IsSpendReason(reason)) ThrowInvalid("reason is run, power-up or item");
  if (IsSpendReason(reason) && amount > 0) ThrowInvalid("a " + reason + " change spends: amount is 0 or less");
  Json answer;
  std::string why;
  storage_->Transact([&](StorageTx& tx) {
    why.clear();
    if (auto first = tx.FindAppliedRequest(playerId, requestId)) {
      answer = Json::parse(*first);
      return;
    }
    PlayerRow player = LoadPlayer(tx, playerId);
    std::int64_t held = HeldAmount(tx, playerId, kCurrencyDI);
    std::int64_t applied = amount;
    if (amount > 0) {
      applied = std::min({amount, player.diamantitosCredit, kHighestHeld - held});
      player.diamantitosCredit -= applied;
      tx.UpdatePlayer(player);
    } else {
      applied = std::max(amount, std::min<std::int64_t>(0, kLowestHeld - held));
    }
    if (applied != amount) {
      why = "asked " + std::to_string(amount) + ", " +
            (amount > 0 ? std::to_string(applied) + " earnable from the play reported"
                        : "a balance of " + std::to_string(held) + " cannot spend more");
    }
    if (applied != 0) {
      StoreHeldAmount(tx, playerId, kCurrencyDI, held + applied);
      tx.AppendLedger({playerId, kCurrencyDI, applied, held + applied, "change_" + reason,
                       ref + " request " + requestId + (why.empty() ? "" : ": " + why), Now()});
    }
    answer = {{"requestId", requestId},
              {"applied", applied},
              {"requested", amount},
              {"balance", held + applied},
              {"clamped", applied != amount}};
    if (!why.empty()) answer["reason"] = why;
    tx.InsertAppliedRequest(playerId, requestId, answer.dump(), Now());
  });
  if (!why.empty()) LogEvent(LogLevel::Warn, "diamantitos_clamped", {{"player", playerId}, {"why", why}});
  return answer;
}

}  // namespace zupi::backend

// The achievements' cloud functions. The game says which achievements it
// believes earned; the service keeps each one once, with the time it first
// heard of it, and an achievement it can judge (runs, kills, height, hats)
// only when its own figures reach the target. Rewards go only with those,
// granted in the same transaction that keeps the achievement, so never twice.
#include <algorithm>

#include "BackendService.h"
#include "Log.h"
#include "Text.h"

namespace zupi::backend {
namespace {

// A run is reported where the hero died, not at his apex: he falls at most a
// screen's height (and a little) below it before the camera loses him.
constexpr std::int64_t kHeightBelowApex = 6;

Json ReadEarned(StorageTx& tx, const std::string& playerId) {
  auto values = tx.GetPlayerData(playerId, {kLogrosKey});
  if (auto it = values.find(kLogrosKey); it != values.end()) {
    Json stored = Json::parse(it->second, nullptr, false);
    if (stored.is_object()) return stored;
  }
  return Json::object();
}

std::vector<std::string> AskedIds(const Json& args) {
  std::vector<std::string> ids;
  if (!args.is_object() || !args.contains("ids") || !args.at("ids").is_array()) return ids;
  for (const Json& id : args.at("ids"))
    if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}

}  // namespace

std::int64_t BackendService::LogroMeasure(StorageTx& tx, const std::string& playerId, const std::string& measure) {
  if (measure == "hats") {
    std::int64_t hats = 0;
    for (const auto& row : tx.ListItems(playerId))
      if (row.itemId.rfind("hat.", 0) == 0) ++hats;
    return hats;
  }
  Json ads = LoadAdsData(tx, playerId, UtcDay(Now()));
  if (measure == "runs") return ads.value("NumTotalPlays", std::int64_t{0});
  if (measure == "kills") return ads.value("numEnemiesKills", std::int64_t{0});
  if (measure == "height") return ads.value("maxHeight", std::int64_t{0}) + kHeightBelowApex;
  return 0;
}

Json BackendService::GrantLogroReward(StorageTx& tx, PlayerRow& player, const LogroRule& rule) {
  Json granted = {{"id", rule.id}};
  if (rule.rewardDiamantitos > 0) {
    ChangeBalance(tx, player.playerId, kCurrencyDI, rule.rewardDiamantitos, "logro", rule.id);
    granted["diamantitos"] = rule.rewardDiamantitos;
  }
  if (const CatalogItem* item = data_.FindItem(rule.rewardItem)) {
    // A hat the player already has is not given again.
    if (item->stackable || !tx.FindItemOfPlayer(player.playerId, item->itemId)) {
      GrantItem(tx, player, *item, 1);
      granted["item"] = item->itemId;
    }
  }
  return granted;
}

Json BackendService::RunUnlockLogros(const std::string& playerId, const Json& args) {
  std::vector<std::string> ids = AskedIds(args);
  if (ids.size() > data_.logros.size()) ids.resize(data_.logros.size());
  std::int64_t now = Now();
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    Json earned = ReadEarned(tx, playerId);
    Json granted = Json::array();
    Json refused = Json::array();
    bool changed = false;
    for (const std::string& id : ids) {
      const LogroRule* rule = data_.FindLogro(id);
      if (!rule) {
        refused.push_back(id.substr(0, 64));
        continue;
      }
      if (earned.contains(id)) continue;
      if (rule->ServiceChecks() && LogroMeasure(tx, playerId, rule->measure) < rule->target) {
        refused.push_back(id);
        continue;
      }
      earned[id] = now;
      changed = true;
      if (rule->HasReward()) granted.push_back(GrantLogroReward(tx, player, *rule));
    }
    if (changed) tx.PutPlayerData(playerId, kLogrosKey, earned.dump(), now);
    result = {{"logros", earned}, {"granted", granted}, {"refused", refused}};
  });
  for (const Json& g : result["granted"])
    LogEvent(LogLevel::Info, "logro_reward", {{"player", playerId}, {"logro", g["id"].get<std::string>()}});
  return result;
}

Json BackendService::RunGetLogros(const std::string& playerId) {
  Json earned;
  storage_->Read([&](StorageTx& tx) { earned = ReadEarned(tx, playerId); });
  return {{"logros", earned}};
}

}  // namespace zupi::backend

// The title's cloud functions. Each runs as one transaction. Refusals of the
// function itself (a forged balance, an impossible run report, a spin that was
// never offered) are answered as a function error inside a successful call, so
// that the game sees "the script failed" as the contract describes.
#include <algorithm>
#include <limits>

#include "BackendService.h"
#include "Log.h"
#include "ServiceError.h"
#include "Sha256.h"
#include "Text.h"

namespace zupi::backend {
namespace {

constexpr std::int64_t kDiamantitoPickup = 5;
constexpr const char* kLongestRun = "LongestRunSeconds";

// A function's own refusal: reported in the answer, nothing committed.
class FunctionError : public std::runtime_error {
 public:
  FunctionError(std::string name, const std::string& message)
      : std::runtime_error(message), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

struct RunReport {
  std::string date;
  std::int64_t timePlayed = 0, kills = 0, points = 0, height = 0;
};

// Missing figures read as 0, as every record of the contract does; present ones
// must be whole numbers within what a run can produce.
std::int64_t ReadFigure(const Json& args, const char* key, std::int64_t max) {
  if (!args.contains(key)) return 0;
  const Json& v = args.at(key);
  if (!v.is_number_integer())
    throw FunctionError("InvalidRunReport", std::string(key) + " is not an integer");
  std::int64_t n = v.get<std::int64_t>();
  if (n < 0) throw FunctionError("InvalidRunReport", std::string(key) + " is negative");
  if (n > max) throw FunctionError("InvalidRunReport", std::string(key) + " is beyond any possible run");
  return n;
}

RunReport ReadRunReport(const Json& args, std::int64_t today) {
  if (!args.is_object()) throw FunctionError("InvalidRunReport", "the run report is an object");
  RunReport r;
  r.date = args.contains("date") && args.at("date").is_string() ? args.at("date").get<std::string>()
                                                                : GameDate(today);
  if (!IsGameDate(r.date)) throw FunctionError("InvalidRunReport", "date is not year.month.day");
  r.timePlayed = ReadFigure(args, "timePlayed", 24 * 3600);
  r.kills = ReadFigure(args, "numEnemiesKills", 1'000'000);
  r.points = ReadFigure(args, "points", 1'000'000'000);
  r.height = ReadFigure(args, "height", 100'000'000);
  return r;
}

std::int64_t Field(const Json& j, const char* key) { return j.value(key, std::int64_t{0}); }
void Add(Json& j, const char* key, std::int64_t delta) { j[key] = Field(j, key) + delta; }

Json FreshAdsData() {
  Json j = Json::object();
  for (const char* key :
       {"totalTimeToday", "totalTime", "numEnemiesKills", "numEnemiesKillsToday", "points", "pointsToday",
        "height", "heightToday", "NumTotalPlays", "NumTotalPlaysToday", "adsShowed", "adsShowedToday",
        "adNumPartida", "adNumMinutos", "adsRejected", "adsRejectedToday", "diferentDays"}) {
    j[key] = 0;
  }
  j["lastLoginDate"] = "";
  return j;
}

// Daily figures start again on a new UTC day, which also counts one more day played.
void RollDay(Json& ads, std::int64_t today) {
  std::string date = GameDate(today);
  if (ads.value("lastLoginDate", "") == date) return;
  for (const char* key : {"totalTimeToday", "numEnemiesKillsToday", "pointsToday", "heightToday",
                          "NumTotalPlaysToday", "adsShowedToday", "adsRejectedToday"}) {
    ads[key] = 0;
  }
  Add(ads, "diferentDays", 1);
  ads["lastLoginDate"] = date;
}

Json Result(const std::string& name, Json result) {
  return {{"function", name}, {"result", std::move(result)}};
}

}  // namespace

Json BackendService::RunCloudFunction(const std::string& playerId, const std::string& functionName,
                                      const Json& args, bool generateEvent) {
  Json answer = DispatchCloudFunction(playerId, functionName, args);
  if (generateEvent) {
    Json body = {{"function", functionName},
                 {"error", answer.contains("error") ? answer["error"]["error"] : Json()}};
    std::int64_t now = Now();
    storage_->Transact(
        [&](StorageTx& tx) { tx.InsertEvent(playerId, "function." + functionName, body.dump(), now); });
  }
  return answer;
}

Json BackendService::DispatchCloudFunction(const std::string& playerId, const std::string& functionName,
                                           const Json& args) {
  try {
    if (functionName == "UpdatePartidaData")
      return Result(functionName, RunUpdatePartidaData(playerId, args));
    if (functionName == "UpdateDiamantitosToValue") {
      return Result(functionName, RunUpdateDiamantitosToValue(playerId, args));
    }
    if (functionName == "adShowed") return Result(functionName, RunCountAd(playerId, true));
    if (functionName == "adRejected") return Result(functionName, RunCountAd(playerId, false));
    if (functionName == "isAdDisponsable") return Result(functionName, RunIsAdDisponsable(playerId));
    if (functionName == "GetLootBoxContet") return Result(functionName, RunGetLootBoxContent(playerId, args));
    if (functionName == "grantItem") return Result(functionName, RunGrantItem(playerId, args));
    if (functionName == "GetBestRecordsLeaderBoards") return Result(functionName, RunGetBestRecords());
  } catch (const FunctionError& e) {
    LogEvent(LogLevel::Warn, "function_refused",
             {{"player", playerId}, {"function", functionName}, {"error", e.Name()}, {"why", e.what()}});
    Json answer = Result(functionName, nullptr);
    answer["error"] = {{"error", e.Name()}, {"message", e.what()}};
    return answer;
  }
  ThrowError(404, ErrorCode::CloudFunctionNotFound, "no cloud function " + functionName);
}

Json BackendService::LoadAdsData(StorageTx& tx, const std::string& playerId, std::int64_t today) {
  auto values = tx.GetPlayerData(playerId, {kAdsDataKey});
  Json ads = FreshAdsData();
  if (auto it = values.find(kAdsDataKey); it != values.end()) {
    Json stored = Json::parse(it->second, nullptr, false);
    if (stored.is_object()) ads.update(stored);
  }
  RollDay(ads, today);
  return ads;
}

// Best and second best over distinct players; every measure only ever grows
// for a player, so the two slots can be kept up to date one change at a time.
void BackendService::RaiseBestRecord(StorageTx& tx, const std::string& measure, const std::string& playerId,
                                     std::int64_t value) {
  BestRecordRow best{measure, 0, "", 0}, second{measure, 1, "", 0};
  for (const auto& row : tx.ListBestRecords()) {
    if (row.measure != measure) continue;
    (row.slot == 0 ? best : second) = row;
  }
  if (best.playerId == playerId) {
    if (value > best.value) {
      best.value = value;
      tx.PutBestRecord(best);
    }
  } else if (value > best.value) {
    if (!best.playerId.empty()) {
      second = best;
      second.slot = 1;
      tx.PutBestRecord(second);
    }
    tx.PutBestRecord({measure, 0, playerId, value});
  } else if (value > second.value) {
    tx.PutBestRecord({measure, 1, playerId, value});
  }
}

Json BackendService::RunUpdatePartidaData(const std::string& playerId, const Json& args) {
  std::int64_t now = Now();
  std::int64_t today = UtcDay(now);
  RunReport r = ReadRunReport(args, today);
  std::optional<StatisticRow> raised;
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    std::int64_t wallSeconds = std::max<std::int64_t>(0, (now - player.lastReportAt) / 1000);
    if (r.timePlayed > wallSeconds + config_.runReportSlackSeconds) {
      throw FunctionError("RunReportRefused", "timePlayed " + std::to_string(r.timePlayed) +
                                                  " s exceeds the " + std::to_string(wallSeconds) +
                                                  " s since the last report");
    }
    tx.InsertRunReport({playerId, now, r.date, r.timePlayed, r.kills, r.points, r.height});

    Json ads = LoadAdsData(tx, playerId, today);
    Add(ads, "totalTime", r.timePlayed);
    Add(ads, "totalTimeToday", r.timePlayed);
    Add(ads, "numEnemiesKills", r.kills);
    Add(ads, "numEnemiesKillsToday", r.kills);
    Add(ads, "points", r.points);
    Add(ads, "pointsToday", r.points);
    Add(ads, "height", r.height);
    Add(ads, "heightToday", r.height);
    Add(ads, "NumTotalPlays", 1);
    Add(ads, "NumTotalPlaysToday", 1);
    Add(ads, "adNumPartida", 1);
    Add(ads, "adNumMinutos", r.timePlayed / 60);
    tx.PutPlayerData(playerId, kAdsDataKey, ads.dump(), now);

    auto best = tx.GetStatistic(playerId, kMainLeaderboard);
    if (!best || r.points > best->value) {
      raised = StatisticRow{playerId, kMainLeaderboard, r.points, nextSeq_++};
      tx.PutStatistic(*raised);
    }
    auto longest = tx.GetStatistic(playerId, kLongestRun);
    std::int64_t longestRun = std::max(r.timePlayed, longest ? longest->value : 0);
    tx.PutStatistic({playerId, kLongestRun, longestRun, 0});

    std::int64_t bestPoints = raised ? raised->value : best->value;
    RaiseBestRecord(tx, "mainResultPoints", playerId, bestPoints);
    RaiseBestRecord(tx, "maxTime", playerId, Field(ads, "totalTime"));
    RaiseBestRecord(tx, "lbMaxPlays", playerId, Field(ads, "NumTotalPlays"));
    RaiseBestRecord(tx, "lbMaxTimeGame", playerId, longestRun);
    RaiseBestRecord(tx, "aditivePoints", playerId, Field(ads, "points"));

    // One pickup of 5 per spacing seconds, the first one right at the start.
    std::int64_t pickups = r.timePlayed > 0 ? r.timePlayed / data_.tuning.minDiamantitosTimeBetween + 1 : 0;
    player.diamantitosCredit =
        std::min<std::int64_t>(player.diamantitosCredit + pickups * kDiamantitoPickup, 1'000'000'000);
    player.lastReportAt = now;
    tx.UpdatePlayer(player);
    result = {{"accepted", true}, {"bestPoints", bestPoints}};
  });
  if (raised) leaderboard_.Put(raised->playerId, raised->value, raised->seq);
  return result;
}

Json BackendService::RunUpdateDiamantitosToValue(const std::string& playerId, const Json& args) {
  if (!args.is_object() || !args.contains("inputValue") || !args.at("inputValue").is_number_integer()) {
    throw FunctionError("InvalidArgument", "inputValue is an integer");
  }
  std::int64_t asked = args.at("inputValue").get<std::int64_t>();
  if (asked < 0) throw FunctionError("InvalidArgument", "inputValue is negative");
  Json result;
  std::string why;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    std::int64_t balance = tx.GetBalance(playerId, kCurrencyDI).value_or(0);
    std::int64_t allowed = balance + player.diamantitosCredit;
    std::int64_t value = std::min(asked, allowed);
    bool clamped = asked > allowed;
    if (clamped) {
      why = "asked " + std::to_string(asked) + ", balance " + std::to_string(balance) + " plus " +
            std::to_string(player.diamantitosCredit) + " earnable from play reported since the last update";
    }
    if (value != balance || clamped) {
      tx.SetBalance(playerId, kCurrencyDI, value);
      tx.AppendLedger({playerId, kCurrencyDI, value - balance, value,
                       clamped ? "set_value_clamped" : "set_value", clamped ? why : "", Now()});
    }
    player.diamantitosCredit = 0;
    tx.UpdatePlayer(player);
    result = {{"value", value}, {"requested", asked}, {"clamped", clamped}};
    if (clamped) result["reason"] = why;
  });
  if (!why.empty()) LogEvent(LogLevel::Warn, "diamantitos_clamped", {{"player", playerId}, {"why", why}});
  return result;
}

Json BackendService::RunCountAd(const std::string& playerId, bool shown) {
  std::int64_t now = Now();
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    Json ads = LoadAdsData(tx, playerId, UtcDay(now));
    if (shown) {
      Add(ads, "adsShowed", 1);
      Add(ads, "adsShowedToday", 1);
      ads["adNumPartida"] = 0;
      ads["adNumMinutos"] = 0;
    } else {
      Add(ads, "adsRejected", 1);
      Add(ads, "adsRejectedToday", 1);
    }
    tx.PutPlayerData(playerId, kAdsDataKey, ads.dump(), now);
    result = {{"adsShowed", ads["adsShowed"]}, {"adsRejected", ads["adsRejected"]}};
  });
  return result;
}

// An ad is offered when the title allows the first-death video and none was
// shown today after at least one run, or when it allows the every-five-runs
// video and five runs passed since the last one; never after three refusals in
// a day. ads_Adventure concerns adventure levels, which report no runs here.
Json BackendService::RunIsAdDisponsable(const std::string& playerId) {
  std::int64_t now = Now();
  bool show = false;
  storage_->Transact([&](StorageTx& tx) {
    Json ads = LoadAdsData(tx, playerId, UtcDay(now));
    bool firstDead = data_.tuning.adsFirstDayDead && Field(ads, "NumTotalPlaysToday") >= 1 &&
                     Field(ads, "adsShowedToday") == 0;
    bool afterFive = data_.tuning.adsAfter5Plays && Field(ads, "adNumPartida") >= 5;
    show = (firstDead || afterFive) && Field(ads, "adsRejectedToday") < 3;
  });
  return {{"ShowAd", show}};
}

bool BackendService::SpinAvailable(const PlayerRow& player, std::int64_t today) const {
  return player.lastFreeSpinDay != today || player.lootBoxSpins > 0;
}

// The prize is drawn here, not on the device: the content answer is the
// box's list with the drawn entry weighing 1 and every other 0, so the game's
// own weighted draw lands on it, and grantItem gives that entry only, once.
// The draw is kept (player data the client cannot write) until it is granted,
// so asking again does not draw again. Hats and companions already owned are
// never drawn; with nothing left to win the answer is no content.
Json BackendService::RunGetLootBoxContent(const std::string& playerId, const Json& args) {
  std::string name = args.is_object() && args.contains("LootBoxName") && args.at("LootBoxName").is_string()
                         ? args.at("LootBoxName").get<std::string>()
                         : "";
  auto box = data_.lootBoxes.find(name);
  if (box == data_.lootBoxes.end()) throw FunctionError("UnknownLootBox", "no loot box named " + name);
  const std::vector<LootBoxEntry>& entries = box->second.entries;
  std::int64_t today = UtcDay(Now());
  std::int64_t now = Now();
  int drawn = -1;
  storage_->Transact([&](StorageTx& tx) {
    if (!SpinAvailable(LoadPlayer(tx, playerId), today)) return;
    auto winnable = [&](const LootBoxEntry& e) {
      const CatalogItem* item = data_.FindItem(e.itemId);
      return e.weight > 0 && item && (item->stackable || !tx.FindItemOfPlayer(playerId, e.itemId));
    };
    std::string kept;
    if (auto v = tx.GetPlayerData(playerId, {kLootBoxDrawKey}); v.count(kLootBoxDrawKey)) kept = v[kLootBoxDrawKey];
    for (std::size_t i = 0; i < entries.size() && !kept.empty(); ++i)
      if (entries[i].itemId == kept && winnable(entries[i])) {
        drawn = static_cast<int>(i);
        return;
      }
    std::int64_t total = 0;
    for (const auto& e : entries)
      if (winnable(e)) total += e.weight;
    if (total <= 0) return;
    // 8 random bytes, reduced to 0..total-1 (the bias is below 2^-40 for any real box).
    std::uint64_t r = std::stoull(RandomHex(8), nullptr, 16) % static_cast<std::uint64_t>(total);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!winnable(entries[i])) continue;
      if (r < static_cast<std::uint64_t>(entries[i].weight)) {
        drawn = static_cast<int>(i);
        break;
      }
      r -= static_cast<std::uint64_t>(entries[i].weight);
    }
    tx.PutPlayerData(playerId, kLootBoxDrawKey, entries[static_cast<std::size_t>(drawn)].itemId, now);
  });
  if (drawn < 0) return nullptr;
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) text += ";";
    text += "['" + entries[i].itemId + "'," + (static_cast<int>(i) == drawn ? "1" : "0") + "]";
  }
  return text + "]";
}

Json BackendService::RunGrantItem(const std::string& playerId, const Json& args) {
  std::string itemId = args.is_object() && args.contains("item") && args.at("item").is_string()
                           ? args.at("item").get<std::string>()
                           : "";
  const LootBox& box = data_.lootBoxes.at(kMainLootBox);
  bool inBox = std::any_of(box.entries.begin(), box.entries.end(),
                           [&](const LootBoxEntry& e) { return e.itemId == itemId && e.weight > 0; });
  if (!inBox) throw FunctionError("ItemNotInLootBox", "the loot box cannot give " + itemId);
  const CatalogItem& item = *data_.FindItem(itemId);
  std::int64_t today = UtcDay(Now());
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    if (!SpinAvailable(player, today))
      throw FunctionError("NoSpinAvailable", "no loot-box spin is available");
    auto drawn = tx.GetPlayerData(playerId, {kLootBoxDrawKey});
    if (!drawn.count(kLootBoxDrawKey) || drawn[kLootBoxDrawKey] != itemId)
      throw FunctionError("ItemNotDrawn", itemId + " is not the prize drawn for this spin");
    if (!item.stackable && tx.FindItemOfPlayer(playerId, itemId)) {
      throw FunctionError("ItemAlreadyOwned", itemId + " is already owned; the spin is kept");
    }
    if (player.lastFreeSpinDay != today) {
      player.lastFreeSpinDay = today;
    } else {
      --player.lootBoxSpins;
    }
    tx.UpdatePlayer(player);
    tx.DeletePlayerData(playerId, kLootBoxDrawKey);
    result = {{"granted", GrantItem(tx, player, item, 1)}, {"itemId", itemId}};
  });
  LogEvent(LogLevel::Info, "lootbox_grant", {{"player", playerId}, {"item", itemId}});
  return result;
}

Json BackendService::RunGetBestRecords() {
  Json record = Json::object();
  for (const char* measure :
       {"mainResultPoints", "maxTime", "lbMaxPlays", "lbMaxTimeGame", "aditivePoints"}) {
    record[measure] = 1;
    record[std::string(measure) + "_second"] = 1;
  }
  storage_->Transact([&](StorageTx& tx) {
    for (const auto& row : tx.ListBestRecords()) {
      std::string key = row.slot == 0 ? row.measure : row.measure + "_second";
      if (record.contains(key)) record[key] = std::max<std::int64_t>(1, row.value);
    }
  });
  return record;
}

}  // namespace zupi::backend

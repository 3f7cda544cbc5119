// Contract cases for purchases, consumption, the Diamantitos balance push and changes, the
// loot box and rewarded-ad placements, run once in-process and once over HTTP.
#include <atomic>
#include <thread>

#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

// The ad-activity body that reports a view of `ids` opened.
nlohmann::json Opened(nlohmann::json ids) {
  ids["activity"] = "Opened";
  return ids;
}

using nlohmann::json;

class EconomyContract : public ContractTest {};

json Buy(const std::string& item, std::int64_t price, const std::string& request) {
  return {{"itemId", item}, {"currency", "DI"}, {"price", price}, {"requestId", request}};
}

TEST_P(EconomyContract, PurchaseDebitsGrantsAndRecordsTogether) {
  Player p = H().Login("device-buy");
  auto a = p.Call("purchase", Buy("Alubia.x5", 90, "req-1"));
  ASSERT_TRUE(a.ok) << a.error.message;
  EXPECT_EQ(a.data["balance"], 60);
  EXPECT_EQ(p.Balance(), 60);
  // A consumable already held gains uses on the same instance.
  std::string instance = p.Item("Alubia")["instanceId"];
  ASSERT_TRUE(p.Call("purchase", Buy("Alubia", 20, "req-2")).ok);
  json held = p.Item("Alubia");
  EXPECT_EQ(held["instanceId"], instance);
  EXPECT_EQ(held["remainingUses"], 6);
  EXPECT_EQ(held["itemClass"], "powerup.Alubia");
  EXPECT_EQ(H().Rows("ledger"), 3);  // the initial grant and two purchases
}

TEST_P(EconomyContract, RefusedPurchasesChangeNothing) {
  Player p = H().Login("device-refused");
  ASSERT_TRUE(p.Call("purchase", Buy("hat.vaquero", 120, "hat-1")).ok);
  std::string before = H().Fingerprint();
  struct Case {
    const char* what;
    json body;
    int status;
    int code;
  };
  const Case cases[] = {
      {"insufficient funds", Buy("hat.corona", 400, "c-1"), 400, 1003},
      {"price lower than the catalog's", Buy("hat.pirata", 1, "c-2"), 400, 1004},
      {"price higher than the catalog's", Buy("Alubia", 21, "c-3"), 400, 1004},
      {"currency not sold for",
       {{"itemId", "Alubia"}, {"currency", "RM"}, {"price", 20}, {"requestId", "c-4"}},
       400,
       1004},
      {"unknown item", Buy("hat.astronauta", 10, "c-5"), 404, 1005},
      {"non-stackable held twice", Buy("hat.vaquero", 120, "c-6"), 409, 1006},
      {"negative price", Buy("Alubia", -20, "c-7"), 400, 1000},
      {"missing request id", {{"itemId", "Alubia"}, {"currency", "DI"}, {"price", 20}}, 400, 1000},
  };
  for (const auto& c : cases) {
    auto a = p.Call("purchase", c.body);
    EXPECT_FALSE(a.ok) << c.what;
    EXPECT_EQ(a.error.status, c.status) << c.what;
    EXPECT_EQ(a.error.code, c.code) << c.what << ": " << a.error.message;
  }
  EXPECT_EQ(p.Balance(), 30);
  EXPECT_EQ(H().Fingerprint(), before);
}

TEST_P(EconomyContract, AReplayedRequestIdAnswersTheFirstAnswerWithoutBuyingAgain) {
  Player p = H().Login("device-replay");
  auto first = p.Call("purchase", Buy("Chocolate", 25, "same-id"));
  ASSERT_TRUE(first.ok);
  auto replay = p.Call("purchase", Buy("Chocolate", 25, "same-id"));
  ASSERT_TRUE(replay.ok);
  EXPECT_EQ(replay.data, first.data);
  EXPECT_EQ(p.Balance(), 125);
  EXPECT_EQ(p.Item("Chocolate")["remainingUses"], 1);
}

TEST_P(EconomyContract, FiftyConcurrentPurchasesEndOnTheExactBalance) {
  Player owner = H().Login("device-rush");
  H().Service().AdjustCurrency(owner.id, "DI", 1000 - 150, "test set-up");  // balance 1000
  constexpr int kBuyers = 50;  // 50 x 25 = 1250 > 1000: exactly 40 go through
  // One session (a device has one at a time), 50 requests at once.
  std::string token = owner.login["sessionToken"];
  std::atomic<int> ok{0}, poor{0};
  std::vector<std::thread> buyers;
  for (int i = 0; i < kBuyers; ++i) {
    buyers.emplace_back([&, i] {
      ApiResponse a = H().Raw("purchase", Buy("Chocolate", 25, "rush-" + std::to_string(i)).dump(), token);
      if (a.status == 200)
        ++ok;
      else if (a.status != 0 && a.body["error"]["code"] == 1003)
        ++poor;
    });
  }
  for (auto& t : buyers) t.join();
  EXPECT_EQ(ok, 40);
  EXPECT_EQ(poor, 10);
  EXPECT_EQ(owner.Balance(), 0);
  EXPECT_EQ(owner.Item("Chocolate")["remainingUses"], 40);
  EXPECT_EQ(H().Rows("purchases"), 40);
}

TEST_P(EconomyContract, ConsumptionNeverTakesUsesBelowZero) {
  Player p = H().Login("device-consume");
  ASSERT_TRUE(p.Call("purchase", Buy("Huesitos.x5", 68, "b-1")).ok);
  std::string instance = p.Item("Huesitos")["instanceId"];
  auto two = p.Call("consume", {{"instanceId", instance}, {"count", 2}});
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(two.data["remainingUses"], 3);
  auto many = p.Call("consume", {{"instanceId", instance}, {"count", 7}});
  ASSERT_TRUE(many.ok);
  EXPECT_EQ(many.data["remainingUses"], 0);
  EXPECT_EQ(many.data["consumed"], 3);
  EXPECT_EQ(p.Call("consume", {{"instanceId", instance}, {"count", -2}}).error.status, 400);
  EXPECT_EQ(p.Item("Huesitos")["remainingUses"], 0);

  H().Service().AdjustCurrency(p.id, "DI", 200, "test set-up");
  ASSERT_TRUE(p.Call("purchase", Buy("hat.chef", 120, "b-2")).ok);
  std::string hat = p.Item("hat.chef")["instanceId"];
  EXPECT_EQ(p.Call("consume", {{"instanceId", hat}, {"count", 1}}).error.status, 400);
}

// One pickup of 5 per 10 s of reported play (the first at the start): a 60 s
// run can have earned 35 Diamantitos.
TEST_P(EconomyContract, BalancePushNeverLowersAndClampsUnearnedValues) {
  Player p = H().Login("device-push");
  auto lower = p.Function("UpdateDiamantitosToValue", {{"inputValue", 120}});
  ASSERT_TRUE(lower.ok);
  EXPECT_FALSE(lower.data.contains("error"));
  EXPECT_EQ(lower.data["result"]["value"], 150);
  EXPECT_EQ(p.Balance(), 150);

  auto forged = p.Function("UpdateDiamantitosToValue", {{"inputValue", 999999}});
  ASSERT_TRUE(forged.ok);
  EXPECT_TRUE(forged.data["result"]["clamped"].get<bool>());
  EXPECT_EQ(p.Balance(), 150);

  H().AdvanceSeconds(10);
  ASSERT_TRUE(
      H().PlayRun(p,
                  {{"date", "2026.3.7"}, {"timePlayed", 60}, {"numEnemiesKills", 3}, {"points", 500}, {"height", 80}})
          .ok);
  auto earned = p.Function("UpdateDiamantitosToValue", {{"inputValue", 170}});
  EXPECT_FALSE(earned.data["result"]["clamped"].get<bool>());
  EXPECT_EQ(p.Balance(), 170);

  // A push spends only the credit it used: the 15 left can still be pushed, then nothing more.
  auto again = p.Function("UpdateDiamantitosToValue", {{"inputValue", 190}});
  EXPECT_TRUE(again.data["result"]["clamped"].get<bool>());
  EXPECT_EQ(again.data["result"]["value"], 185);
  EXPECT_NE(again.data["result"]["reason"].get<std::string>().find("earnable"), std::string::npos);
  EXPECT_EQ(p.Balance(), 185);

  auto belowTheGamesFloor = p.Function("UpdateDiamantitosToValue", {{"inputValue", -2}});
  EXPECT_EQ(belowTheGamesFloor.data["error"]["error"], "InvalidArgument");
  EXPECT_EQ(p.Balance(), 185);
}

// The game lets a shot at balance 0 take the balance to -1. The service keeps
// the balance at 0 and records a debt of 1: the inventory shows -1 (a download
// never hands back the spent Diamantito) and the next earning pays the debt.
TEST_P(EconomyContract, ASpendBelowZeroIsADebtOfOneThatTheNextEarningPays) {
  Player p = H().Login("device-debt");
  auto spent = p.Call("balance-change", {{"requestId", "c-1"}, {"reason", "item"}, {"ref", "x"}, {"amount", -150}});
  ASSERT_TRUE(spent.ok) << spent.error.message;
  auto debt = p.Call("balance-change", {{"requestId", "c-2"}, {"reason", "run"}, {"ref", "r1"}, {"amount", -3}});
  EXPECT_EQ(debt.data["applied"], -1);
  EXPECT_TRUE(debt.data["clamped"].get<bool>());
  EXPECT_EQ(p.Balance(), -1);
  EXPECT_EQ(H().Rows("debts"), 1);
  EXPECT_EQ(p.Call("purchase", Buy("Alubia", 20, "in-debt")).error.code, 1003);
  // A push of -1 (an older game that ended a run on the last shot) owes no more.
  ASSERT_FALSE(p.Function("UpdateDiamantitosToValue", {{"inputValue", -1}}).data.contains("error"));
  EXPECT_EQ(p.Balance(), -1);

  // A 30 s run earns 4 pickups (20); the game counts on from -1 and sends +20.
  H().AdvanceSeconds(10);
  ASSERT_FALSE(H().PlayRun(p, {{"timePlayed", 30}, {"points", 900}}).data.contains("error"));
  auto paid = p.Call("balance-change", {{"requestId", "c-3"}, {"reason", "run"}, {"ref", "r2"}, {"amount", 20}});
  EXPECT_FALSE(paid.data["clamped"].get<bool>()) << paid.data.dump();
  EXPECT_EQ(p.Balance(), 19);
  EXPECT_EQ(H().Rows("debts"), 0);

  // A reward granted by the service pays a debt first, too.
  ASSERT_TRUE(p.Call("balance-change", {{"requestId", "c-4"}, {"reason", "item"}, {"ref", "x"}, {"amount", -20}}).ok);
  EXPECT_EQ(p.Balance(), -1);
  auto placements = p.Call("ad-placements", {{"appId", "vizirVivurZupi"}, {"placementName", "RewardedVideo"}});
  json video = placements.data["placements"][0];
  json ids = {{"placementId", video["placementId"]}, {"rewardId", video["rewardId"]}};
  ASSERT_TRUE(p.Call("ad-activity", Opened(ids)).ok);
  ASSERT_TRUE(p.Call("ad-reward", ids).ok);
  EXPECT_EQ(p.Balance(), 24);
}

json Change(const std::string& request, const std::string& reason, std::int64_t amount, const std::string& ref = "r") {
  return {{"requestId", request}, {"reason", reason}, {"ref", ref}, {"amount", amount}};
}

// A change sent again (the game lost the answer, or was killed before it
// forgot the change) answers the first answer and changes nothing; what a
// run's change earns is held to the credit its report left, and a push that
// lags behind cannot take the change back.
TEST_P(EconomyContract, ABalanceChangeIsAppliedOnceAndEarnsOnlyWhatThePlayAllows) {
  Player p = H().Login("device-change");
  H().AdvanceSeconds(10);
  ASSERT_FALSE(H().PlayRun(p, {{"timePlayed", 60}, {"points", 500}}).data.contains("error"));
  auto first = p.Call("balance-change", Change("run-a", "run", 30));
  ASSERT_TRUE(first.ok) << first.error.message;
  EXPECT_EQ(first.data["applied"], 30);
  EXPECT_EQ(first.data["balance"], 180);
  std::string before = H().Fingerprint();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Call("balance-change", Change("run-a", "run", 30)).data, first.data);
  EXPECT_EQ(H().Fingerprint(), before);

  // 35 were earnable: the next change gets the 5 left, and says why it got no more.
  auto beyond = p.Call("balance-change", Change("run-b", "run", 40));
  EXPECT_EQ(beyond.data["applied"], 5);
  EXPECT_TRUE(beyond.data["clamped"].get<bool>());
  EXPECT_EQ(p.Balance(), 185);

  // A push of the value a game saw before the changes leaves them in place.
  EXPECT_EQ(p.Function("UpdateDiamantitosToValue", {{"inputValue", 150}}).data["result"]["value"], 185);
  EXPECT_EQ(p.Balance(), 185);

  ASSERT_TRUE(p.Call("balance-change", Change("pu-1", "power-up", -10, "Alubia")).ok);
  EXPECT_EQ(p.Balance(), 175);
  before = H().Fingerprint();
  struct Refused {
    const char* what;
    json body;
  };
  for (const Refused& c : {Refused{"an unknown reason", Change("x-1", "gift", 10)},
                           Refused{"a spend that earns", Change("x-2", "power-up", 10)},
                           Refused{"no request id", {{"reason", "run"}, {"ref", "r"}, {"amount", 1}}},
                           Refused{"beyond any change", Change("x-3", "run", 5'000'000)}}) {
    EXPECT_EQ(p.Call("balance-change", c.body).error.status, 400) << c.what;
  }
  EXPECT_EQ(H().Fingerprint(), before);
}

// Two games of one account, each in a run at the same time (two devices, or
// two processes of one): each report is credited with its own run's play and
// each run's change is applied, so the balance holds both.
TEST_P(EconomyContract, TwoGamesOfOneAccountPlayingAtOnceAreBothCredited) {
  Player p = H().Login("device-two-games");
  H().AdvanceSeconds(10);
  ASSERT_TRUE(p.Call("run-start", {{"runId", "game-a-run-1"}}).ok);
  H().AdvanceSeconds(5);
  ASSERT_TRUE(p.Call("run-start", {{"runId", "game-b-run-1"}}).ok);
  H().AdvanceSeconds(55);
  auto a = p.Report("game-a-run-1", {{"timePlayed", 60}, {"points", 700}});
  EXPECT_FALSE(a.data.contains("error")) << a.data.dump();
  H().AdvanceSeconds(5);
  auto b = p.Report("game-b-run-1", {{"timePlayed", 60}, {"points", 900}});
  EXPECT_FALSE(b.data.contains("error")) << b.data.dump();
  EXPECT_EQ(p.Call("balance-change", Change("a-1", "run", 35, "game-a-run-1")).data["applied"], 35);
  EXPECT_EQ(p.Call("balance-change", Change("b-1", "run", 35, "game-b-run-1")).data["applied"], 35);
  EXPECT_EQ(p.Balance(), 220);
  // Each run is reported once, and opening it again does not reopen it for more play.
  EXPECT_EQ(p.Report("game-a-run-1", {{"timePlayed", 1}}).data["error"]["error"], "RunNotOpen");
}

// Runs played while the service was away reach it later, in order, each with
// its real play: they fit in the wall time since the last report, one after
// the other, and the best of them reaches the board. More play than that wall
// time is refused, and a report sent again is credited once.
TEST_P(EconomyContract, RunsPlayedOfflineAreCreditedLaterWithinTheWallTime) {
  Player p = H().Login("device-offline");
  H().AdvanceSeconds(150);
  json late = {{"offline", true}, {"timePlayed", 60}, {"points", 4000}};
  json first = late, second = late;
  first["runId"] = "off-1";
  first["requestId"] = "rep-1";
  second["runId"] = "off-2";
  second["requestId"] = "rep-2";
  second["points"] = 9000;
  auto a = p.Function("UpdatePartidaData", first);
  EXPECT_FALSE(a.data.contains("error")) << a.data.dump();
  auto b = p.Function("UpdatePartidaData", second);
  EXPECT_FALSE(b.data.contains("error")) << b.data.dump();
  std::string before = H().Fingerprint();
  EXPECT_EQ(p.Function("UpdatePartidaData", second).data, b.data);
  EXPECT_EQ(H().Fingerprint(), before);
  auto top = p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}});
  ASSERT_EQ(top.data["rows"].size(), 1u);
  EXPECT_EQ(top.data["rows"][0]["value"], 9000);
  // Two runs of 60 s and the gaps between runs took 123 of the 150 s: a third does not fit.
  json third = late;
  third["runId"] = "off-3";
  third["requestId"] = "rep-3";
  EXPECT_EQ(p.Function("UpdatePartidaData", third).data["error"]["error"], "RunReportRefused");
  // A late report must say it is one: an unopened run without the mark is still not play.
  EXPECT_EQ(p.Function("UpdatePartidaData", {{"runId", "off-4"}, {"timePlayed", 5}}).data["error"]["error"],
            "RunNotOpen");
}

// A run's opening reaches the service a moment after the run began on the
// device (behind the login, on a slow network): its report claims a little
// more than the service saw of the run, and is still taken. The play ahead of
// the wall time is carried on, so the tolerance does not add up over runs.
TEST_P(EconomyContract, ARunWhoseOpeningArrivedLateIsTakenWithinTheTolerance) {
  Player p = H().Login("device-race");
  std::string first = p.StartRun();
  H().Advance(59'600);
  auto a = p.Report(first, {{"timePlayed", 60}, {"points", 3000}});
  EXPECT_FALSE(a.data.contains("error")) << a.data.dump();
  std::string second = p.StartRun();
  H().Advance(9'000);
  // 11 s of play in a 9 s run would fit a tolerance per run; it does not fit the one carried on.
  auto b = p.Report(second, {{"timePlayed", 11}, {"points", 300}});
  EXPECT_EQ(b.data["error"]["error"], "RunReportRefused") << b.data.dump();
}

// Farming the pickup at a run's start: a zero-second report every 3 s, with
// no game running, earned 100 Diamantitos a minute. A report names a run the
// service opened, and a run with no play earns nothing.
TEST_P(EconomyContract, RunsWithNoPlayEarnNoPickup) {
  Player p = H().Login("device-farm");
  for (int i = 0; i < 20; ++i) {
    H().AdvanceSeconds(3);
    EXPECT_EQ(p.Function("UpdatePartidaData", {{"timePlayed", 0}}).data["error"]["error"], "RunNotOpen");
    EXPECT_FALSE(p.Report(p.StartRun(), {{"timePlayed", 0}}).data.contains("error"));
  }
  auto push = p.Function("UpdateDiamantitosToValue", {{"inputValue", 1'000'000'000}});
  EXPECT_EQ(push.data["result"]["value"], 150) << push.data.dump();
}

// Idle time is not play: 30 s idling after the login (or in the menus) and a
// 30 s report at the ceiling used to top the board. Only the run's own time counts.
TEST_P(EconomyContract, IdleTimeOutsideARunIsNotPlay) {
  Player p = H().Login("device-idle");
  H().AdvanceSeconds(30);
  std::string run = p.StartRun();
  H().AdvanceSeconds(3);
  auto a = p.Report(run, {{"timePlayed", 30}, {"points", 50'000}});
  EXPECT_EQ(a.data["error"]["error"], "RunReportRefused") << a.data.dump();
  EXPECT_TRUE(p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}}).data["rows"].empty());
  // The run stays open: the 3 s it lasted are credited.
  EXPECT_FALSE(p.Report(run, {{"timePlayed", 3}, {"points", 900}}).data.contains("error"));
}

// Minting: tiny reports, each claiming a little play, used to earn a free
// pickup apiece and 5 s of play beyond the wall time. Credited play now never
// exceeds the wall time the service has seen, in all, and a report earns only
// what its play allows.
TEST_P(EconomyContract, ShortReportsInQuickSuccessionMintNothing) {
  Player p = H().Login("device-mint");
  int accepted = 0;
  for (int i = 0; i < 40; ++i) {
    auto a = p.Report(p.StartRun(), {{"timePlayed", 5}, {"points", 0}});
    if (!a.data.contains("error"))
      ++accepted;
    else
      EXPECT_EQ(a.data["error"]["error"], "RunReportRefused");
  }
  EXPECT_EQ(accepted, 0);
  auto push = p.Function("UpdateDiamantitosToValue", {{"inputValue", 1'000'000'000}});
  EXPECT_EQ(push.data["result"]["value"], 150);

  // A report every 3 s claiming 4 s: the old 5 s of slack per report took them
  // all. Now the play credited in all stays within the wall time seen (and the
  // one small tolerance).
  std::int64_t credited = 0;
  for (int i = 0; i < 50; ++i) {
    std::string run = p.StartRun();
    H().AdvanceSeconds(3);
    auto a = p.Report(run, {{"timePlayed", 4}, {"points", 0}});
    if (!a.data.contains("error")) credited += 4;
  }
  EXPECT_LE(credited * 1000, 50 * 3000 + 2000);
  // A refused run's 3 s are not carried into the next run, which starts anew.
  EXPECT_GE(credited, 50 * 3 * 9 / 10);

  // Only the first run earned a pickup, the one at its start (4 s < 10 s); no
  // other run had room to start after the report before it.
  auto earned = p.Function("UpdateDiamantitosToValue", {{"inputValue", 1'000'000'000}});
  EXPECT_EQ(earned.data["result"]["value"], 155);
}

// The content answer carries the service's draw: the box's entries in order,
// the drawn one weighing 1 and the others 0.
std::string DrawnPrize(const json& content) {
  std::string drawn;
  int winners = 0;
  for (const auto& e : ParseLootBoxText(content.get<std::string>()))
    if (e.weight > 0) {
      drawn = e.itemId;
      ++winners;
    }
  return winners == 1 ? drawn : "";
}

TEST_P(EconomyContract, LootBoxGrantsOnlyThePrizeTheServiceDrew) {
  Player p = H().Login("device-loot");
  const auto box = ParseLootBoxText(H().Service().Data().lootBoxes.at("mainLootBox").text);
  auto content = p.Function("GetLootBoxContet", {{"LootBoxName", "mainLootBox"}});
  ASSERT_TRUE(content.data["result"].is_string()) << content.data.dump();
  auto shown = ParseLootBoxText(content.data["result"]);
  ASSERT_EQ(shown.size(), box.size());
  for (size_t i = 0; i < box.size(); ++i) EXPECT_EQ(shown[i].itemId, box[i].itemId) << "wheel order";
  std::string prize = DrawnPrize(content.data["result"]);
  ASSERT_FALSE(prize.empty()) << content.data.dump();
  // Asking again keeps the draw; the client cannot write it.
  EXPECT_EQ(DrawnPrize(p.Function("GetLootBoxContet", {{"LootBoxName", "mainLootBox"}}).data["result"]), prize);
  auto forgedDraw = p.Call("player-data-write", {{"data", {{"lootBoxDraw", "hat.corona"}}}});
  EXPECT_EQ(forgedDraw.error.code, 1012);

  // 50 forged grants of prizes the service did not draw give nothing.
  json before = p.Call("inventory").data["items"];
  int forged = 0;
  for (int i = 0; forged < 50; ++i) {
    const std::string& other = box[static_cast<size_t>(i) % box.size()].itemId;
    if (other == prize) continue;
    ++forged;
    EXPECT_EQ(p.Function("grantItem", {{"item", other}}).data["error"]["error"], "ItemNotDrawn") << other;
  }
  EXPECT_EQ(p.Function("grantItem", {{"item", "zupi.lootbox.main"}}).data["error"]["error"], "ItemNotInLootBox");
  EXPECT_EQ(p.Call("inventory").data["items"], before);

  auto granted = p.Function("grantItem", {{"item", prize}});
  ASSERT_FALSE(granted.data.contains("error")) << granted.data.dump();
  EXPECT_NE(p.Call("inventory").data["items"], before) << "the drawn prize is granted";
  // Once: the day's spin is used, no list, no second grant.
  EXPECT_EQ(p.Function("grantItem", {{"item", prize}}).data["error"]["error"], "NoSpinAvailable");
  EXPECT_TRUE(p.Function("GetLootBoxContet", {{"LootBoxName", "mainLootBox"}}).data["result"].is_null());
  EXPECT_EQ(p.Function("GetLootBoxContet", {{"LootBoxName", "otherBox"}}).data["error"]["error"], "UnknownLootBox");
}

TEST_P(EconomyContract, LootBoxNeverDrawsAHatOrCompanionAlreadyOwned) {
  Player p = H().Login("device-loot-owner");
  H().Service().AdjustCurrency(p.id, "DI", 5000, "test set-up");
  const auto box = ParseLootBoxText(H().Service().Data().lootBoxes.at("mainLootBox").text);
  int bought = 0;
  for (const auto& e : box) {
    const CatalogItem* item = H().Service().Data().FindItem(e.itemId);
    if (item && !item->stackable) {
      ASSERT_TRUE(p.Call("purchase", Buy(e.itemId, item->prices.at("DI"), "own-" + e.itemId)).ok) << e.itemId;
    }
    bought += item && !item->stackable;
  }
  ASSERT_GT(bought, 0);
  for (int spin = 0; spin < 8; ++spin) {
    if (spin > 0) {
      ASSERT_TRUE(p.Call("purchase", Buy("zupi.lootbox.main", 300, "box-" + std::to_string(spin))).ok);
    }
    std::string prize = DrawnPrize(p.Function("GetLootBoxContet", {{"LootBoxName", "mainLootBox"}}).data["result"]);
    ASSERT_FALSE(prize.empty());
    EXPECT_TRUE(H().Service().Data().FindItem(prize)->stackable) << prize;
    ASSERT_FALSE(p.Function("grantItem", {{"item", prize}}).data.contains("error"));
  }
}

TEST_P(EconomyContract, AdPlacementsGrantOncePerViewWhileViewsRemain) {
  Player p = H().Login("device-ads");
  auto placements = p.Call("ad-placements", {{"appId", "vizirVivurZupi"}, {"placementName", "RewardedVideo"}});
  ASSERT_TRUE(placements.ok);
  ASSERT_EQ(placements.data["placements"].size(), 1u);
  json video = placements.data["placements"][0];
  for (const char* field : {"placementId", "rewardId", "rewardName", "rewardDescription", "rewardAsset"}) {
    EXPECT_FALSE(video[field].get<std::string>().empty()) << field;
  }
  std::int64_t views = video["viewsRemaining"];
  ASSERT_GT(views, 0);
  json ids = {{"placementId", video["placementId"]}, {"rewardId", video["rewardId"]}};

  for (const char* state : {"Opened", "Start", "End", "Closed"}) {
    json report = ids;
    report["activity"] = state;
    EXPECT_TRUE(p.Call("ad-activity", report).ok) << state;
  }
  json badState = ids;
  badState["activity"] = "Clicked";
  EXPECT_EQ(p.Call("ad-activity", badState).error.status, 400);

  json opened = ids;
  opened["activity"] = "Opened";
  for (std::int64_t i = 0; i < views; ++i) {
    if (i > 0) {
      ASSERT_TRUE(p.Call("ad-activity", opened).ok);
    }
    ASSERT_TRUE(p.Call("ad-reward", ids).ok) << i;
  }
  ASSERT_TRUE(p.Call("ad-activity", opened).ok);
  auto spent = p.Call("ad-reward", ids);
  EXPECT_EQ(spent.error.code, 1009);
  EXPECT_EQ(p.Balance(), 150 + 25 * views);
  EXPECT_EQ(p.Call("ad-placements", {{"appId", "vizirVivurZupi"}, {"placementName", "RewardedVideo"}})
                .data["placements"][0]["viewsRemaining"],
            0);

  auto daily = p.Call("ad-placements", {{"appId", "vizirVivurZupi"}, {"placementName", "FirstDeadOfTheDay"}});
  ASSERT_EQ(daily.data["placements"].size(), 1u);
  EXPECT_EQ(daily.data["placements"][0]["viewsRemaining"], 1);
  EXPECT_EQ(p.Call("ad-reward", {{"placementId", "pl-rewarded-video"}, {"rewardId", "rw-continue"}}).error.code, 1010);
  EXPECT_TRUE(
      p.Call("ad-placements", {{"appId", "otherApp"}, {"placementName", "RewardedVideo"}}).data["placements"].empty());

  H().NextDay();
  EXPECT_TRUE(p.Call("ad-reward", ids).ok) << "views come back on a new day (the view opened before is still owed)";
}

// A reward is granted only for a view the service saw opened, and once: a
// client cannot collect rewards by calling the reward route alone.
TEST_P(EconomyContract, RewardsOnlyForAnOpenedViewAndOnce) {
  Player p = H().Login("device-ad-forge");
  json ids = {{"placementId", "pl-rewarded-video"}, {"rewardId", "rw-diamantitos-25"}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p.Call("ad-reward", ids).error.code, 1014) << i;
  EXPECT_EQ(p.Balance(), 150);

  ASSERT_TRUE(p.Call("ad-activity", Opened(ids)).ok);
  EXPECT_TRUE(p.Call("ad-reward", ids).ok);
  EXPECT_EQ(p.Call("ad-reward", ids).error.code, 1014) << "one opened view, one reward";
  EXPECT_EQ(p.Balance(), 175);

  // Another player's opened view is not this player's.
  Player q = H().Login("device-ad-other");
  ASSERT_TRUE(q.Call("ad-activity", Opened(ids)).ok);
  EXPECT_EQ(p.Call("ad-reward", ids).error.code, 1014);
  EXPECT_EQ(p.Balance(), 175);
}

INSTANTIATE_TEST_SUITE_P(Transports, EconomyContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing

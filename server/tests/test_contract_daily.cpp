// The daily challenge at the service: which daily run enters the day's board,
// and the boards of different days kept apart. Run on every transport.
#include "BackendTestSupport.h"
#include "DailyChallenge.h"
#include "Text.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kDayMillis = 86'400'000;

json DailyClaimOf(std::int64_t utcDay) {
  DailyChallenge c = DailyChallengeOf(utcDay);
  return {{"date", GameDate(utcDay)}, {"seed", c.seed}, {"world", c.world}};
}

class DailyContract : public ContractTest {
 protected:
  std::int64_t Today() { return UtcDay(H().Service().Now()); }
  // Opens a daily run (of the day the service sees now, or of the claim
  // given) and answers the opening's word and the run id.
  std::pair<json, std::string> OpenDaily(Player& p, json claim = nullptr) {
    auto a = p.Call("run-start", {{"daily", claim.is_null() ? DailyClaimOf(Today()) : claim}});
    EXPECT_TRUE(a.ok) << a.error.message;
    return {a.data.value("daily", json()), a.data.value("runId", "")};
  }
  json Report(Player& p, const std::string& run, std::int64_t points, const json& claim) {
    H().AdvanceSeconds(30);
    auto a = p.Report(run, {{"timePlayed", 30}, {"points", points}, {"height", 40}, {"daily", claim}});
    EXPECT_TRUE(a.ok) << a.error.message;
    EXPECT_FALSE(a.data.contains("error")) << a.data.dump();
    return a.data["result"];
  }
  // A whole daily run: opened as a daily run, played and reported.
  json PlayDaily(Player& p, std::int64_t points, json claim = nullptr) {
    H().AdvanceSeconds(4);
    json named = claim.is_null() ? DailyClaimOf(Today()) : claim;
    auto [opened, run] = OpenDaily(p, named);
    json result = Report(p, run, points, named);
    EXPECT_EQ(opened, result["daily"]) << "the opening already said it";
    return result;
  }
  json Board(Player& p, std::int64_t utcDay) {
    auto a = p.Call("leaderboard-top", {{"statistic", DailyBoardName(utcDay)}, {"count", 10}});
    EXPECT_TRUE(a.ok) << a.error.message;
    return a.data["rows"];
  }
  std::int64_t Plays(Player& p) {
    auto a = p.Call("player-data-read", {{"keys", {"adsData"}}});
    return json::parse(a.data["data"].value("adsData", "{}")).value("NumTotalPlays", std::int64_t{0});
  }
};

TEST_P(DailyContract, OnlyTheFirstDailyRunOfTheDayEntersTheBoardTheRestArePractice) {
  Player p = H().Login("device-daily-first");
  Player other = H().Login("device-daily-other");
  EXPECT_EQ(PlayDaily(p, 800)["daily"], "counted");
  json second = PlayDaily(p, 5000);
  EXPECT_EQ(second["daily"], "practice");
  EXPECT_TRUE(second["accepted"].get<bool>());
  EXPECT_EQ(PlayDaily(other, 1200)["daily"], "counted");

  json rows = Board(p, Today());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["playerId"], other.id);
  EXPECT_EQ(rows[0]["value"], 1200);
  EXPECT_EQ(rows[1]["playerId"], p.id);
  EXPECT_EQ(rows[1]["value"], 800);
  // Practice is still play: statistics and the main board take it as any run.
  EXPECT_EQ(Plays(p), 2);
  auto main = p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}});
  EXPECT_EQ(main.data["rows"][0]["value"], 5000);

  auto around = p.Call("leaderboard-around", {{"statistic", DailyBoardName(Today())}, {"count", 1}});
  ASSERT_EQ(around.data["rows"].size(), 1u);
  EXPECT_EQ(around.data["rows"][0]["position"], 1);
}

// The attempt is spent as the run opens: leaving a bad start unreported, or
// reporting some other run as the day's, saves nothing.
TEST_P(DailyContract, TheAttemptIsSpentWhenTheRunOpens) {
  Player p = H().Login("device-daily-quit");
  auto [first, abandoned] = OpenDaily(p);
  EXPECT_EQ(first, "counted");
  json rows = Board(p, Today());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["value"], 0) << "an attempt left unplayed scores nothing";

  H().AdvanceSeconds(4);
  auto [again, retry] = OpenDaily(p);
  EXPECT_EQ(again, "practice");
  EXPECT_EQ(Report(p, retry, 3000, DailyClaimOf(Today()))["daily"], "practice");
  // A plain run reported with the day's claim is not the counted attempt either.
  H().AdvanceSeconds(4);
  std::string plain = p.StartRun();
  EXPECT_EQ(Report(p, plain, 3500, DailyClaimOf(Today()))["daily"], "practice");
  EXPECT_EQ(Board(p, Today())[0]["value"], 0);
}

TEST_P(DailyContract, AClaimOfAnotherDayOrAnotherSeedIsRefusedForTheBoardOnly) {
  Player p = H().Login("device-daily-claims");
  json wrongSeed = DailyClaimOf(Today());
  wrongSeed["seed"] = wrongSeed["seed"].get<std::int64_t>() ^ 1;
  json otherWorld = DailyClaimOf(Today());
  otherWorld["world"] = (otherWorld["world"].get<int>() + 1) % kEndlessWorlds;
  for (const json& claim :
       {DailyClaimOf(Today() - 1), DailyClaimOf(Today() + 1), wrongSeed, otherWorld, json{{"date", "2026.3.7"}}}) {
    json r = PlayDaily(p, 900, claim);
    EXPECT_EQ(r["daily"], "refused") << claim.dump();
    EXPECT_TRUE(r["accepted"].get<bool>());
  }
  EXPECT_TRUE(Board(p, Today()).empty());
  EXPECT_TRUE(Board(p, Today() - 1).empty());
  // A refused claim spends no attempt: the day's own challenge still counts.
  EXPECT_EQ(PlayDaily(p, 300)["daily"], "counted");
}

TEST_P(DailyContract, EachDayHasItsOwnBoardAndYesterdaysStaysReadable) {
  Player p = H().Login("device-daily-days");
  Player other = H().Login("device-daily-days-2");
  std::int64_t first = Today();
  EXPECT_EQ(PlayDaily(p, 700)["daily"], "counted");
  H().NextDay();
  EXPECT_TRUE(Board(p, Today()).empty());
  EXPECT_EQ(PlayDaily(p, 400)["daily"], "counted");
  EXPECT_EQ(PlayDaily(other, 650)["daily"], "counted");

  json yesterday = Board(p, first);
  ASSERT_EQ(yesterday.size(), 1u);
  EXPECT_EQ(yesterday[0]["value"], 700);
  json today = Board(p, Today());
  ASSERT_EQ(today.size(), 2u);
  EXPECT_EQ(today[0]["value"], 650);
  EXPECT_EQ(today[1]["value"], 400);
}

// A run opened before midnight belongs to the challenge it started with.
TEST_P(DailyContract, ARunAcrossMidnightCountsForTheDayItStarted) {
  Player p = H().Login("device-daily-midnight");
  std::int64_t day = Today();
  H().Advance((day + 1) * kDayMillis - 20'000 - H().Service().Now());
  auto [opened, run] = OpenDaily(p);
  EXPECT_EQ(opened, "counted");
  EXPECT_EQ(Report(p, run, 600, DailyClaimOf(day))["daily"], "counted");
  EXPECT_EQ(Board(p, day).size(), 1u);
  EXPECT_TRUE(Board(p, day + 1).empty());
}

TEST_P(DailyContract, OnlyRealDaysNameADailyBoard) {
  Player p = H().Login("device-daily-names");
  for (const char* name : {"daily.2026.03.07", "daily.2026.2.30", "daily.", "daily.x", "Daily.2026.3.7"}) {
    EXPECT_EQ(p.Call("leaderboard-top", {{"statistic", name}}).error.status, 404) << name;
  }
  EXPECT_TRUE(p.Call("leaderboard-top", {{"statistic", "daily.2026.3.7"}}).ok);
}

INSTANTIATE_TEST_SUITE_P(Transports, DailyContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing

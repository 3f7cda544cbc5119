// Contract cases for run reports, the "adsData" statistics, the best records,
// the ad-offer rule, the leaderboard and the per-player rate limit, run once
// in-process and once over HTTP.
#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

class StatsContract : public ContractTest {
 protected:
  // A run of `seconds`, opened after the previous one's end-of-run sequence.
  BackendAnswer Run(Player& p, std::int64_t points, std::int64_t seconds = 30, std::int64_t height = 50,
                    std::int64_t kills = 2) {
    H().AdvanceSeconds(4);
    return H().PlayRun(p, {{"date", "2026.3.7"},
                           {"timePlayed", seconds},
                           {"numEnemiesKills", kills},
                           {"points", points},
                           {"height", height}});
  }
  json AdsData(Player& p) {
    auto a = p.Call("player-data-read", {{"keys", {"adsData"}}});
    return json::parse(a.data["data"].value("adsData", "{}"));
  }
  bool ShowAd(Player& p) { return p.Function("isAdDisponsable").data["result"]["ShowAd"].get<bool>(); }
};

TEST_P(StatsContract, RunReportsFoldIntoAdsDataAndResetDailyFiguresOnANewDay) {
  Player p = H().Login("device-runs");
  EXPECT_FALSE(p.Call("player-data-read", {{"keys", {"adsData"}}}).data["data"].contains("adsData"));
  ASSERT_FALSE(Run(p, 500, 60, 80, 3).data.contains("error"));
  ASSERT_FALSE(Run(p, 200, 40, 30, 1).data.contains("error"));
  json ads = AdsData(p);
  EXPECT_EQ(ads["totalTime"], 100);
  EXPECT_EQ(ads["totalTimeToday"], 100);
  EXPECT_EQ(ads["points"], 700);
  EXPECT_EQ(ads["pointsToday"], 700);
  EXPECT_EQ(ads["height"], 110);
  EXPECT_EQ(ads["numEnemiesKills"], 4);
  EXPECT_EQ(ads["NumTotalPlays"], 2);
  EXPECT_EQ(ads["NumTotalPlaysToday"], 2);
  EXPECT_EQ(ads["adNumPartida"], 2);
  EXPECT_EQ(ads["diferentDays"], 1);
  EXPECT_EQ(ads["lastLoginDate"], "2026.3.7");

  ASSERT_TRUE(p.Function("adShowed").ok);
  ASSERT_TRUE(p.Function("adRejected").ok);
  ads = AdsData(p);
  EXPECT_EQ(ads["adsShowed"], 1);
  EXPECT_EQ(ads["adsShowedToday"], 1);
  EXPECT_EQ(ads["adsRejected"], 1);
  EXPECT_EQ(ads["adNumPartida"], 0);

  H().NextDay();
  // Read before any call of the new day, today's figures already start again.
  ads = AdsData(p);
  EXPECT_EQ(ads["pointsToday"], 0);
  EXPECT_EQ(ads["totalTimeToday"], 0);
  EXPECT_EQ(ads["points"], 700);
  ASSERT_FALSE(Run(p, 50, 20, 10, 0).data.contains("error"));
  ads = AdsData(p);
  EXPECT_EQ(ads["lastLoginDate"], "2026.3.8");
  EXPECT_EQ(ads["diferentDays"], 2);
  EXPECT_EQ(ads["totalTime"], 120);
  EXPECT_EQ(ads["totalTimeToday"], 20);
  EXPECT_EQ(ads["pointsToday"], 50);
  EXPECT_EQ(ads["NumTotalPlaysToday"], 1);
  EXPECT_EQ(ads["adsShowedToday"], 0);
  EXPECT_EQ(ads["adsShowed"], 1);
}

TEST_P(StatsContract, ImpossibleRunReportsAreRefusedAndChangeNothing) {
  Player p = H().Login("device-cheat");
  Player q = H().Login("device-cheat-other");
  std::string other = q.StartRun();
  std::string run = p.StartRun();
  H().AdvanceSeconds(100);
  std::string before = H().Fingerprint();
  struct Case {
    const char* what;
    json report;
    const char* error;
  };
  const Case cases[] = {
      {"negative points", {{"timePlayed", 10}, {"points", -5}}, "InvalidRunReport"},
      {"negative time", {{"timePlayed", -10}, {"points", 5}}, "InvalidRunReport"},
      {"fractional figure", {{"timePlayed", 10}, {"height", 3.5}}, "InvalidRunReport"},
      {"figure as text", {{"timePlayed", "10"}}, "InvalidRunReport"},
      {"beyond any run", {{"timePlayed", 10}, {"points", 5'000'000'000LL}}, "InvalidRunReport"},
      {"malformed date", {{"timePlayed", 10}, {"date", "7/3/2026"}}, "InvalidRunReport"},
      {"more play than the run lasted", {{"timePlayed", 400}, {"points", 5}}, "RunReportRefused"},
      {"a run never opened", {{"timePlayed", 10}, {"runId", "00000000000000000000000000000000"}}, "RunNotOpen"},
      {"a run of another player", {{"timePlayed", 10}, {"runId", other}}, "RunNotOpen"},
  };
  for (const auto& c : cases) {
    json report = c.report;
    if (!report.contains("runId")) report["runId"] = run;
    auto a = p.Function("UpdatePartidaData", report);
    ASSERT_TRUE(a.ok) << c.what;
    EXPECT_EQ(a.data["error"]["error"], c.error) << c.what;
  }
  EXPECT_EQ(p.Function("UpdatePartidaData", {{"timePlayed", 10}}).data["error"]["error"], "RunNotOpen");
  EXPECT_EQ(H().Fingerprint(), before);
  // The refused reports left the run open: its 100 s are still there to claim, once.
  EXPECT_FALSE(p.Report(run, {{"timePlayed", 100}, {"points", 5}}).data.contains("error"));
  EXPECT_EQ(p.Report(run, {{"timePlayed", 1}, {"points", 5}}).data["error"]["error"], "RunNotOpen");
  // A run opened just now has no play in it, whatever the time since the last one.
  EXPECT_EQ(p.Report(p.StartRun(), {{"timePlayed", 30}, {"points", 5}}).data["error"]["error"], "RunReportRefused");
}

// A run's points, height and kills are bounded by what its play time allows
// (the auto-player's best, widened a lot); beyond that the report is refused
// and stays out of the leaderboard, adsData and the best records.
TEST_P(StatsContract, ForgedScoresAreRefusedAndStayOffTheBoard) {
  Player p = H().Login("device-forger");
  std::string run = p.StartRun();
  H().AdvanceSeconds(600);
  std::string before = H().Fingerprint();
  struct Case {
    const char* what;
    json report;
  };
  const Case cases[] = {
      {"a billion points in no time", {{"timePlayed", 0}, {"points", 1'000'000'000}}},
      {"points beyond a minute's worth", {{"timePlayed", 60}, {"points", 100'000}}},
      {"height beyond a minute's climb", {{"timePlayed", 60}, {"height", 5000}}},
      {"kills beyond a minute's enemies", {{"timePlayed", 60}, {"numEnemiesKills", 200}}},
  };
  for (const auto& c : cases) {
    auto a = p.Report(run, c.report);
    ASSERT_TRUE(a.ok) << c.what;
    EXPECT_EQ(a.data["error"]["error"], "RunReportRefused") << c.what;
    EXPECT_NE(a.data["error"]["message"].get<std::string>().find("can reach"), std::string::npos) << c.what;
  }
  EXPECT_EQ(H().Fingerprint(), before);
  EXPECT_TRUE(p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}}).data["rows"].empty());
  EXPECT_EQ(p.Function("GetBestRecordsLeaderBoards").data["result"]["mainResultPoints"], 1);

  // The best honest runs measured (54 700 points, 290 m, 13 kills in 119 s)
  // are far inside the bound.
  auto honest = p.Report(run, {{"timePlayed", 119}, {"points", 54'700}, {"height", 290}, {"numEnemiesKills", 13}});
  EXPECT_FALSE(honest.data.contains("error")) << honest.data.dump();
  EXPECT_EQ(p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}}).data["rows"][0]["value"],
            54'700);
}

// A hero who falls before his first landing ends below where he started: the
// report is an honest one and counts, with a height of 0.
TEST_P(StatsContract, AnEarlyFallWithANegativeHeightCountsAsHeightZero) {
  Player p = H().Login("device-early-fall");
  auto a = Run(p, 100, 3, -2, 0);
  ASSERT_FALSE(a.data.contains("error")) << a.data.dump();
  json ads = AdsData(p);
  EXPECT_EQ(ads["height"], 0);
  EXPECT_EQ(ads["NumTotalPlays"], 1);
  auto board = p.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}});
  ASSERT_EQ(board.data["rows"].size(), 1u);
  EXPECT_EQ(board.data["rows"][0]["playerId"], p.id);
  // The run's start pickup is earned as for any other run.
  EXPECT_EQ(p.Function("UpdateDiamantitosToValue", {{"inputValue", 155}}).data["result"]["clamped"], false);
}

TEST_P(StatsContract, AdOfferFollowsTheTitleFlagsAndThePlayersDay) {
  Player p = H().Login("device-offer");
  EXPECT_FALSE(ShowAd(p)) << "no run yet today";
  Run(p, 10);
  EXPECT_TRUE(ShowAd(p)) << "first death of the day";
  p.Function("adShowed");
  EXPECT_FALSE(ShowAd(p));
  for (int i = 0; i < 5; ++i) Run(p, 10);
  EXPECT_TRUE(ShowAd(p)) << "five runs since the last ad";
  for (int i = 0; i < 3; ++i) p.Function("adRejected");
  EXPECT_FALSE(ShowAd(p)) << "three refusals today";
  H().NextDay();
  Run(p, 10);
  EXPECT_TRUE(ShowAd(p)) << "a new day";
}

// Each record tops one bar of the game's statistics panel, so it is the best
// (and second best, of another player) of the very figure that bar draws,
// derived from adsData as the game derives it: points per run, height and
// play time per whole runs a day, runs a day, and the fixed ability scale.
TEST_P(StatsContract, BestRecordsAreTheBestAndSecondOfThePanelsFiguresOverAllPlayers) {
  Player a = H().Login("device-best-a");
  auto fresh = a.Function("GetBestRecordsLeaderBoards");
  for (const char* key :
       {"mainResultPoints", "mainResultPoints_second", "maxTime", "maxTime_second", "lbMaxPlays", "lbMaxPlays_second",
        "lbMaxTimeGame", "lbMaxTimeGame_second", "aditivePoints", "aditivePoints_second"}) {
    EXPECT_EQ(fresh.data["result"][key], 1) << key;
  }
  Player b = H().Login("device-best-b");
  Player c = H().Login("device-best-c");
  Run(a, 500, 60, 50);   // a: 500 a run, 1 run a day, height 50, 60 s
  Run(b, 300, 100, 80);  // b: 350 a run, 2 runs a day, height 120 / 2, 120 s / 2
  Run(b, 400, 20, 40);
  Run(c, 450, 30, 10);  // c: 450 a run, 1 run a day, height 10, 30 s
  struct Expect {
    const char* key;
    int best, second;
  };
  auto check = [&](std::initializer_list<Expect> cases) {
    json best = a.Function("GetBestRecordsLeaderBoards").data["result"];
    for (const Expect& e : cases) {
      EXPECT_EQ(best[e.key], e.best) << e.key;
      EXPECT_EQ(best[std::string(e.key) + "_second"], e.second) << e.key;
    }
  };
  check({{"aditivePoints", 500, 450},
         {"mainResultPoints", 60, 50},
         {"lbMaxPlays", 2, 1},
         {"maxTime", 60, 60},
         {"lbMaxTimeGame", 10, 10}});

  // A poor run lowers a's averages: the places are found again among everyone.
  Run(a, 0, 10, 0);  // a: 250 a run, 2 runs a day, height 50 / 2, 70 s / 2
  check({{"aditivePoints", 450, 350}, {"mainResultPoints", 60, 25}, {"lbMaxPlays", 2, 2}, {"maxTime", 60, 35}});
}

TEST_P(StatsContract, LeaderboardTopAndAroundThePlayerAtEveryRankThatMatters) {
  constexpr int kPlayers = 60;
  std::vector<Player> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(H().Login("device-lb-" + std::to_string(i)));
    players.back().Call("display-name", {{"displayName", "Jugador " + std::to_string(i)}});
    players.back().Call("avatar", {{"avatarUrl", "avatar_" + std::to_string(i % 4)}});
  }
  // Reported out of order; rank r (1-based) belongs to players[r - 1].
  for (int i = kPlayers - 1; i >= 0; --i) {
    ASSERT_FALSE(Run(players[i], 10000 - 10 * i, 5).data.contains("error"));
  }
  auto top =
      players[0].Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"start", 0}, {"count", 40}});
  ASSERT_TRUE(top.ok) << top.error.message;
  ASSERT_EQ(top.data["rows"].size(), 40u);
  for (int pos = 0; pos < 40; ++pos) {
    const json& row = top.data["rows"][pos];
    EXPECT_EQ(row["position"], pos);
    EXPECT_EQ(row["playerId"], players[pos].id);
    EXPECT_EQ(row["displayName"], "Jugador " + std::to_string(pos));
    EXPECT_EQ(row["avatarUrl"], "avatar_" + std::to_string(pos % 4));
    EXPECT_EQ(row["value"], 10000 - 10 * pos);
  }
  struct Case {
    int rank;
    int firstPosition;
  };
  for (Case c : {Case{1, 0}, Case{2, 0}, Case{40, 32}, Case{41, 33}, Case{57, 45}, Case{kPlayers, 45}}) {
    Player& me = players[c.rank - 1];
    auto around = me.Call("leaderboard-around", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 15}});
    ASSERT_TRUE(around.ok);
    const json& rows = around.data["rows"];
    ASSERT_EQ(rows.size(), 15u) << "rank " << c.rank;
    bool found = false;
    for (int k = 0; k < 15; ++k) {
      EXPECT_EQ(rows[k]["position"], c.firstPosition + k) << "rank " << c.rank;
      EXPECT_EQ(rows[k]["playerId"], players[c.firstPosition + k].id) << "rank " << c.rank;
      found = found || rows[k]["playerId"] == me.id;
    }
    EXPECT_TRUE(found) << "rank " << c.rank;
  }
  auto tail = players[0].Call("leaderboard-top",
                              {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"start", 55}, {"count", 40}});
  EXPECT_EQ(tail.data["rows"].size(), 5u);
  EXPECT_EQ(players[0].Call("leaderboard-top", {{"statistic", "OtherBoard"}}).error.status, 404);
}

TEST_P(StatsContract, TiesRankWhoReachedTheScoreFirst) {
  Player early = H().Login("device-tie-early");
  Player late = H().Login("device-tie-late");
  Player leader = H().Login("device-tie-leader");
  Run(early, 700);
  Run(late, 700);
  Run(leader, 900);
  Run(early, 700);  // equalling one's own best is no new record
  auto board = [&] {
    std::vector<std::string> ids;
    auto a = leader.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 10}});
    for (const auto& row : a.data["rows"]) ids.push_back(row["playerId"]);
    return ids;
  };
  EXPECT_EQ(board(), (std::vector<std::string>{leader.id, early.id, late.id}));
  EXPECT_EQ(board(), board());
  Run(late, 650);  // a worse run keeps the best
  EXPECT_EQ(board(), (std::vector<std::string>{leader.id, early.id, late.id}));
  Run(late, 701);
  EXPECT_EQ(board(), (std::vector<std::string>{leader.id, late.id, early.id}));
  Player absent = H().Login("device-tie-absent");
  EXPECT_TRUE(absent.Call("leaderboard-around", {{"statistic", "MainVizirVivurZupiLeaderBoard"}}).data["rows"].empty());
}

INSTANTIATE_TEST_SUITE_P(Transports, StatsContract, ::testing::ValuesIn(ContractTransports()), TransportName);

class RateLimitContract : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    if (std::string why = TransportMissing(GetParam()); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(RateLimitContract, APlayerBeyondItsBudgetIsAnswered429) {
  ServiceConfig config;
  config.rateLimitPerSecond = 1;
  config.rateLimitBurst = 3;
  BackendHarness h(GetParam(), config);
  Player p = h.Login("device-flood");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.Call("catalog").ok) << i;
  auto limited = p.Call("catalog");
  EXPECT_EQ(limited.error.status, 429);
  EXPECT_EQ(limited.error.code, 1007);
  Player other = h.Login("device-calm");
  EXPECT_TRUE(other.Call("catalog").ok) << "budgets are per player";
  h.AdvanceSeconds(2);
  EXPECT_TRUE(p.Call("catalog").ok);
}

INSTANTIATE_TEST_SUITE_P(Transports, RateLimitContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing

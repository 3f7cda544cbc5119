// The game against the in-process service: login, title data, a run report,
// the balance change and the store, as a player's first session goes.
#include <gtest/gtest.h>

#include "ads/RewardedAdsModule.h"
#include "online/Backend.h"
#include "online/OutboxSender.h"
#include "online/ProfileSync.h"
#include "support/OnlineFixture.h"

namespace {

using zupi::ProfileSync;
using zupi::ProfsAndPrefs;
using P = zupi::ProfsAndPrefs;

class OnlineEndToEndTest : public testsupport::OnlineTest {};

TEST_F(OnlineEndToEndTest, LoginReadsTitleDataThenPlayerData) {
  ASSERT_TRUE(LoginAs("device-one"));
  EXPECT_FALSE(P::LoginBackendId.empty());
  EXPECT_EQ(P::playerId.value_or(""), P::LoginBackendId);
  EXPECT_EQ(P::sky_BeginNightMeters, 100);
  EXPECT_EQ(P::sky_EndNightMeters, 200);
  EXPECT_EQ(P::min_DiamantitosTimeBetween, 10);
  EXPECT_EQ(P::max_DiamantitosTimeBetween, 60);
  EXPECT_EQ(P::min_EnemiesProb, 72);
  EXPECT_EQ(P::max_EnemiesProb, 75);
  EXPECT_TRUE(P::isFirstPlayOfTheDay);
  EXPECT_FALSE(P::playerName) << "a new account has no display name yet";
  // Each step starts from the previous one's answer.
  size_t login = 0, title = 0;
  const auto& lines = engine::Log::Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text == "OnLoginSuccess!") login = i + 1;
    if (lines[i].text.rfind("Title data Info (common", 0) == 0) title = i + 1;
  }
  EXPECT_GT(login, 0u);
  EXPECT_GT(title, login);
}

TEST_F(OnlineEndToEndTest, RunReportBalanceChangeAndStoreAfterARun) {
  ASSERT_TRUE(LoginAs("device-two"));
  P::currentDiamantitos = 0;
  P::currentPoints = 4200;
  // The run is opened as the hero starts it, under the game's id, and its report names it.
  std::string runId;
  zupi::Backend::StartRun([&](const nlohmann::json& r) { runId = r.value("runId", ""); },
                          [](const std::string& e) { ADD_FAILURE() << e; }, "game-run-1");
  ASSERT_TRUE(Drain());
  ASSERT_EQ(runId, "game-run-1");
  RunFor(30);  // the play the report claims
  // What three Diamantitos pickups pay, on a profile that never read the
  // service's balance: the change is sent, never the local 15.
  P::currentDiamantitos = 15;
  zupi::OutboxSender::QueueRunEnd({{"date", "2026.12.25"},
                                   {"timePlayed", 30},
                                   {"numEnemiesKills", 2},
                                   {"points", 4200},
                                   {"height", 80},
                                   {"runId", runId}},
                                  runId, 15);
  P::Save();
  zupi::OutboxSender::Flush();
  ProfileSync::UpdatePowerUpsAfterPlayGame();
  ASSERT_TRUE(Drain());
  // The leaderboard holds the run.
  nlohmann::json rows = service->ReadLeaderboard(zupi::backend::kMainLeaderboard, 0, 10);
  ASSERT_EQ(rows["rows"].size(), 1u);
  EXPECT_EQ(rows["rows"][0]["value"], 4200);
  // The download that follows the outbox brings the account's balance back into the profile.
  EXPECT_EQ(P::currentDiamantitos, 165);
  EXPECT_EQ(eng->store().GetInt("currentDiamantitos"), 15) << "the download itself does not save";
  EXPECT_EQ(eng->store().GetInt("maxPoints"), 4200);
  EXPECT_EQ(eng->store().GetInt("currentPoints"), 4200);
}

}  // namespace

namespace {

// The daily continue: offered while the service has a view of the day left,
// and not again once the hero's continue has used it.
TEST_F(OnlineEndToEndTest, TheDailyContinueIsOfferedOncePerDay) {
  ASSERT_TRUE(LoginAs("device-continue"));
  zupi::RewardedAdsModule::OnDailyPlacements(nlohmann::json::object());
  auto check = [&] {
    auto* c = zupi::Backend::Client();
    c->ReadAdPlacements(zupi::RewardedAdsModule::m_backendAdsAppId, "FirstDeadOfTheDay",
                        [](const engine::backend::Answer& a) { zupi::RewardedAdsModule::OnDailyPlacements(a.data); });
    ASSERT_TRUE(Drain());
  };
  check();
  ASSERT_TRUE(P::m_canContinueByAds);
  // What the hero does when the player continues: the view opened, then rewarded.
  zupi::Backend::ReportAdActivity(P::pfDailyRewardPlacementId, P::pfDailyRewardId, "Opened");
  bool rewarded = false;
  zupi::Backend::RewardAdActivity(P::pfDailyRewardPlacementId, P::pfDailyRewardId,
                                  [&](const nlohmann::json&) { rewarded = true; });
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(rewarded);
  check();
  EXPECT_FALSE(P::m_canContinueByAds) << "the day's view is used";
}

}  // namespace

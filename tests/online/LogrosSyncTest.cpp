// The achievements against the real service: what the game earned reaches
// the service at the end of a run, a reward is granted there once (and shows
// in the game's balance), and a fresh store logging into the same account
// (a new phone with the player's account) gets the achievements back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/LogrosSync.h"
#include "profile/Logros.h"
#include "support/OnlineFixture.h"

using namespace zupi;

namespace {

using P = ProfsAndPrefs;

class LogrosSyncTest : public testsupport::OnlineTest {
 protected:
  // A whole endless run in the city as the service sees it, and as the end of the run adds it up.
  void PlayRun(int seconds, int kills, int height) {
    P::ClearLevelStatsData();
    P::worldInLevel = 1;
    std::string runId;
    Backend::StartRun([&](const nlohmann::json& r) { runId = r.value("runId", ""); });
    ASSERT_TRUE(Drain());
    RunFor(static_cast<float>(seconds));
    Backend::ExecuteCloudScript(
        "UpdatePartidaData",
        {{"timePlayed", seconds}, {"numEnemiesKills", kills}, {"points", 100}, {"height", height}, {"runId", runId}});
    ASSERT_TRUE(Drain());
    P::numEnemyesKilledInLevel = kills;
    P::maxHeightInLevel = static_cast<float>(height);
    Logros::AddRunToTotals();
    Logros::CheckEarned(Logros::Now());
  }
  int64_t ServiceBalance() { return service->ReadInventory(P::LoginBackendId)["balances"].value("DI", int64_t{0}); }
};

TEST_F(LogrosSyncTest, ARewardIsGrantedOnceByTheServiceAndTheAchievementsComeBackOnAnotherDevice) {
  ASSERT_TRUE(LoginAs("device-logros"));
  int64_t start = ServiceBalance();
  P::currentDiamantitos = static_cast<int>(start);
  PlayRun(95, 100, 120);
  ASSERT_NE(P::logros.Find("enemigos_100"), nullptr) << "earned on the device";
  EXPECT_FALSE(P::logros.Find("enemigos_100")->kept);

  LogrosSync::Push();
  ASSERT_TRUE(Drain());
  for (const char* id : {"primera_partida", "enemigos_10", "enemigos_100", "altura_ciudad_100"})
    EXPECT_TRUE(P::logros.Find(id) && P::logros.Find(id)->kept) << id;
  EXPECT_EQ(ServiceBalance(), start + 100);
  EXPECT_EQ(P::currentDiamantitos, start + 100) << "the reward reached the game's balance";

  // Sent again (an answer lost on the way): kept already, nothing granted twice.
  P::logros.Find("enemigos_100")->kept = false;
  LogrosSync::Push();
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(P::logros.Find("enemigos_100")->kept);
  EXPECT_EQ(ServiceBalance(), start + 100);
  EXPECT_EQ(P::currentDiamantitos, start + 100);
  int64_t earnedAt = P::logros.Find("enemigos_100")->earnedAt;

  // A fresh store on the same account: nothing local, everything from the service.
  engine::backend::Connection::Close();
  engine::backend::Connection::Use(backend::MakeInProcessClient(service));
  eng->store().DeleteAll();
  P::ResetToStartValues();
  ASSERT_TRUE(LoginAs("device-logros"));
  ASSERT_NE(P::logros.Find("enemigos_100"), nullptr);
  EXPECT_TRUE(P::logros.Find("enemigos_100")->kept);
  EXPECT_NEAR(static_cast<double>(P::logros.Find("enemigos_100")->earnedAt), static_cast<double>(earnedAt), 120);
  EXPECT_EQ(P::logros.earned.size(), 4u);
  EXPECT_EQ(P::logros.runs, 0) << "the counts start again; what was earned stays earned";
  EXPECT_EQ(ServiceBalance(), start + 100);
}

TEST_F(LogrosSyncTest, WhatTheServiceRefusesWaitsEarnedButNotKept) {
  ASSERT_TRUE(LoginAs("device-early"));
  // Claimed on the device, but no run of 100 kills ever reached the service.
  P::logros.kills = 100;
  Logros::CheckEarned(Logros::Now());
  int before = P::currentDiamantitos;
  LogrosSync::Push();
  ASSERT_TRUE(Drain());
  ASSERT_NE(P::logros.Find("enemigos_100"), nullptr);
  EXPECT_FALSE(P::logros.Find("enemigos_100")->kept);
  EXPECT_FALSE(P::logros.Find("enemigos_10")->kept) << "judged on the service's figures: refused too";
  EXPECT_EQ(P::currentDiamantitos, before);
}

}  // namespace

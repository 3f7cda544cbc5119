// Contract cases for the achievements: the service keeps what the game says
// it earned, judges what it can against its own figures, grants a reward once,
// and hands the achievements back to the account wherever it logs in.
#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

class LogrosContract : public ContractTest {
 protected:
  BackendAnswer Run(Player& p, std::int64_t seconds, std::int64_t height, std::int64_t kills) {
    H().AdvanceSeconds(4);
    return H().PlayRun(p, {{"timePlayed", seconds}, {"numEnemiesKills", kills}, {"points", 10}, {"height", height}});
  }
  json Unlock(Player& p, std::vector<std::string> ids) {
    return p.Function("UnlockLogros", {{"ids", ids}}).data["result"];
  }
};

TEST_P(LogrosContract, ARewardIsGrantedOnceAndOnlyWhenTheServiceFiguresReachIt) {
  Player p = H().Login("device-logros");
  std::int64_t start = p.Balance();
  // 100 kills claimed after 40: refused, nothing granted, nothing kept.
  ASSERT_FALSE(Run(p, 60, 50, 40).data.contains("error"));
  json early = Unlock(p, {"enemigos_100", "enemigos_10"});
  EXPECT_EQ(early["refused"], json::array({"enemigos_100"}));
  EXPECT_TRUE(early["logros"].contains("enemigos_10"));
  EXPECT_FALSE(early["logros"].contains("enemigos_100"));
  EXPECT_EQ(p.Balance(), start);

  ASSERT_FALSE(Run(p, 70, 50, 60).data.contains("error"));
  json earned = Unlock(p, {"enemigos_100"});
  ASSERT_EQ(earned["granted"].size(), 1u);
  EXPECT_EQ(earned["granted"][0]["diamantitos"], 100);
  EXPECT_EQ(p.Balance(), start + 100);
  std::int64_t when = earned["logros"]["enemigos_100"];

  // Asking again (a retry, or another device) keeps the first date and grants nothing.
  H().AdvanceSeconds(30);
  json again = Unlock(p, {"enemigos_100"});
  EXPECT_TRUE(again["granted"].empty());
  EXPECT_EQ(again["logros"]["enemigos_100"], when);
  EXPECT_EQ(p.Balance(), start + 100);
}

TEST_P(LogrosContract, HeightAndHatRewardsFollowTheServicesOwnRecords) {
  Player p = H().Login("device-altura");
  // Reported where he fell, a few metres under the 500 m he reached.
  ASSERT_FALSE(Run(p, 60, 496, 0).data.contains("error"));
  EXPECT_EQ(Unlock(p, {"sombrero_1"})["refused"], json::array({"sombrero_1"})) << "no hat yet";
  json a = Unlock(p, {"altura_ciudad_500"});
  EXPECT_TRUE(a["refused"].empty());
  ASSERT_EQ(a["granted"].size(), 1u);
  EXPECT_EQ(a["granted"][0]["item"], "hat.bombero");
  EXPECT_FALSE(p.Item("hat.bombero").is_null());
  // The hat of the reward counts for the hat achievements.
  EXPECT_TRUE(Unlock(p, {"sombrero_1"})["refused"].empty());
}

TEST_P(LogrosContract, WhatTheServiceCannotJudgeIsKeptButNeverRewardedAndUnknownIdsAreRefused) {
  Player p = H().Login("device-poderes");
  json a = Unlock(p, {"poder_judias", "no_such_logro"});
  EXPECT_TRUE(a["logros"].contains("poder_judias"));
  EXPECT_EQ(a["refused"], json::array({"no_such_logro"}));
  EXPECT_TRUE(a["granted"].empty());
  // The list is the service's own: a client cannot write it as player data.
  EXPECT_FALSE(p.Call("player-data-write", {{"data", {{"logros", "{}"}}}}).ok);
}

TEST_P(LogrosContract, TheAchievementsComeBackToTheAccountOnAnotherLogin) {
  Player first = H().Login("device-restore");
  ASSERT_FALSE(Run(first, 30, 20, 0).data.contains("error"));
  std::int64_t when = Unlock(first, {"primera_partida"})["logros"]["primera_partida"];
  Player second = H().Login("device-restore");
  json back = second.Function("GetLogros").data["result"]["logros"];
  EXPECT_EQ(back, json({{"primera_partida", when}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, LogrosContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing

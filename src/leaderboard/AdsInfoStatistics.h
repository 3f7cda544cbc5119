// The statistics records the backend keeps for the statistics panel:
//
//   AdsInfoStatistics  the player's sums under the player-data key "adsData"
//                      (totals and today's figures of play time, kills,
//                      points, height and runs; ad counters; days played),
//                      with the five figures the panel shows derived from it
//   BestRecordPF       the answer of the cloud function
//                      "GetBestRecordsLeaderBoards": for each bar the best
//                      and the second best figure of all players
//
// Both read JSON by field name; a missing field reads as 0 (best records as 1,
// their value in a fresh record, so no scale is ever empty).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zupi {

struct StatValue {
  float today = 0;
  float total = 0;
  float server = 0;
};

class AdsInfoStatistics {
 public:
  static AdsInfoStatistics FromJson(const nlohmann::json& j);

  // Each derives the five figures first when that has not happened yet.
  const StatValue& GetExperience();
  const StatValue& GetPoints();
  const StatValue& GetNumPlayed();
  const StatValue& GetHeight();
  const StatValue& GetAbility();
  // Runs the derivation once (later calls change nothing).
  void Derive();
  // Runs a day on average: NumTotalPlays / diferentDays in whole runs.
  float PlaysPerDay() const;

  std::string lastLoginDate;
  int totalTimeToday = 0, totalTime = 0;
  int numEnemiesKills = 0, numEnemiesKillsToday = 0;
  int points = 0, pointsToday = 0;
  int height = 0, heightToday = 0;
  int NumTotalPlays = 0, NumTotalPlaysToday = 0;
  int adsShowed = 0, adsShowedToday = 0;
  int adNumPartida = 0, adNumMinutos = 0;
  int adsRejected = 0, adsRejectedToday = 0;
  int diferentDays = 0;

  StatValue statExperience, statPoints, numPlayed, statHeight, statAbility;
  bool m_isProcessed = false;
};

struct BestRecordPF {
  static BestRecordPF FromJson(const nlohmann::json& j);

  int mainResultPoints = 1, mainResultPoints_second = 1;
  int maxTime = 1, maxTime_second = 1;
  int lbMaxPlays = 1, lbMaxPlays_second = 1;
  int lbMaxTimeGame = 1, lbMaxTimeGame_second = 1;
  int aditivePoints = 1, aditivePoints_second = 1;
};

}  // namespace zupi

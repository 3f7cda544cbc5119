/*
 * Turns the backend's JSON records into plain structs and works out the panel's five pairs of
 * today's figure and average. FromJson fills the raw fields through ReadInt; the first getter call
 * then runs Derive, which fills the five StatValue members in one go and sets a flag. Raw fields
 * changed after that no longer affect the pairs. The server member of each pair stays 0 here.
 */
#include "leaderboard/AdsInfoStatistics.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Random.h"

namespace zupi {
namespace {

// Numbers of the backend's JSON as int: missing or not a number reads as
// `missing`, whole numbers beyond int are clamped, reals are truncated.
int ReadInt(const nlohmann::json& j, const char* key, int missing = 0) {
  if (!j.is_object() || !j.contains(key)) return missing;
  const nlohmann::json& v = j.at(key);
  if (!v.is_number()) return missing;
  // The range is checked on the double because casting a value outside int is undefined.
  // 3000000000 gives 2147483647, 7.9 gives 7 and -7.9 gives -7.
  double d = v.get<double>();
  if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

float Quotient(float a, float b) { return b == 0 ? 0.f : a / b; }

}  // namespace

AdsInfoStatistics AdsInfoStatistics::FromJson(const nlohmann::json& j) {
  AdsInfoStatistics a;
  // The type is checked first because get<std::string> throws on any other type; such a date stays
  // empty.
  if (j.is_object() && j.contains("lastLoginDate") && j["lastLoginDate"].is_string())
    a.lastLoginDate = j["lastLoginDate"].get<std::string>();
  a.totalTimeToday = ReadInt(j, "totalTimeToday");
  a.totalTime = ReadInt(j, "totalTime");
  a.numEnemiesKills = ReadInt(j, "numEnemiesKills");
  a.numEnemiesKillsToday = ReadInt(j, "numEnemiesKillsToday");
  a.points = ReadInt(j, "points");
  a.pointsToday = ReadInt(j, "pointsToday");
  a.height = ReadInt(j, "height");
  a.heightToday = ReadInt(j, "heightToday");
  a.NumTotalPlays = ReadInt(j, "NumTotalPlays");
  a.NumTotalPlaysToday = ReadInt(j, "NumTotalPlaysToday");
  a.adsShowed = ReadInt(j, "adsShowed");
  a.adsShowedToday = ReadInt(j, "adsShowedToday");
  a.adNumPartida = ReadInt(j, "adNumPartida");
  a.adNumMinutos = ReadInt(j, "adNumMinutos");
  a.adsRejected = ReadInt(j, "adsRejected");
  a.adsRejectedToday = ReadInt(j, "adsRejectedToday");
  a.diferentDays = ReadInt(j, "diferentDays");
  return a;
}

float AdsInfoStatistics::PlaysPerDay() const {
  // Zero days count as one, so the division is defined even before Derive has corrected the field.
  // Both operands are int: 7 plays in 2 days give 3, and 3 plays in 5 days give 0.
  int days = diferentDays == 0 ? 1 : diferentDays;
  return static_cast<float>(NumTotalPlays / days);
}

void AdsInfoStatistics::Derive() {
  // Besides saving work, the flag keeps the random ability figure the same from one getter call to
  // the next.
  if (m_isProcessed) return;
  m_isProcessed = true;
  if (diferentDays == 0) diferentDays = 1;
  float playsPerDay = PlaysPerDay();
  // Quotient is needed because playsPerDay is 0 whenever there are fewer plays than days; the
  // average is then 0. With totalTime 600, 7 plays and 2 days it is 600 / 3 = 200.
  statExperience = {static_cast<float>(totalTimeToday), Quotient(static_cast<float>(totalTime), playsPerDay), 0};
  statPoints = {static_cast<float>(pointsToday), static_cast<float>(NumTotalPlays == 0 ? 0 : points / NumTotalPlays),
                0};
  numPlayed = {static_cast<float>(NumTotalPlaysToday), playsPerDay, 0};
  statHeight = {static_cast<float>(heightToday), Quotient(static_cast<float>(height), playsPerDay), 0};
  statAbility = {static_cast<float>(engine::Random::RangeInclusive(3, 9)), 10, 0};
}

const StatValue& AdsInfoStatistics::GetExperience() {
  Derive();
  return statExperience;
}
const StatValue& AdsInfoStatistics::GetPoints() {
  Derive();
  return statPoints;
}
const StatValue& AdsInfoStatistics::GetNumPlayed() {
  Derive();
  return numPlayed;
}
const StatValue& AdsInfoStatistics::GetHeight() {
  Derive();
  return statHeight;
}
const StatValue& AdsInfoStatistics::GetAbility() {
  Derive();
  return statAbility;
}

BestRecordPF BestRecordPF::FromJson(const nlohmann::json& j) {
  BestRecordPF b;
  // The fallback 1 covers a missing or non-numeric field only; a 0 that is present in the record
  // stays 0.
  b.mainResultPoints = ReadInt(j, "mainResultPoints", 1);
  b.mainResultPoints_second = ReadInt(j, "mainResultPoints_second", 1);
  b.maxTime = ReadInt(j, "maxTime", 1);
  b.maxTime_second = ReadInt(j, "maxTime_second", 1);
  b.lbMaxPlays = ReadInt(j, "lbMaxPlays", 1);
  b.lbMaxPlays_second = ReadInt(j, "lbMaxPlays_second", 1);
  b.lbMaxTimeGame = ReadInt(j, "lbMaxTimeGame", 1);
  b.lbMaxTimeGame_second = ReadInt(j, "lbMaxTimeGame_second", 1);
  b.aditivePoints = ReadInt(j, "aditivePoints", 1);
  b.aditivePoints_second = ReadInt(j, "aditivePoints_second", 1);
  return b;
}

}  // namespace zupi

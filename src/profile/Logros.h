// The achievements: their table (assets/data/backend/logros.json, the same
// one the service judges by), how far the player is in each, and earning
// them. Holds no state of its own: what the player has is the profile's
// (StoredProfile::logros, and the run in progress in RunFigures). Main
// thread only, like the profile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zupi {

struct LogroDef {
  std::string id;
  std::string measure;  // runs, kills, diamantitos, height, powerup, stars3, hats
  int target = 0;
  int world = 0;     // height: the endless world (1..3)
  std::string item;  // powerup: the pickup's type
  std::string title, description;
  std::string titleEn, descriptionEn;
  int rewardDiamantitos = 0;
  std::string rewardItem;

  std::string Icon() const { return "logros/" + id; }
};

class Logros {
 public:
  Logros() = delete;

  // The table, read on first use (again when the assets folder changes).
  static const std::vector<LogroDef>& All();
  static const LogroDef* Find(const std::string& id);

  // Where the player stands, capped at the target; counts the run in
  // progress until the end of the run adds it to the totals.
  static int Progress(const LogroDef& d);
  // Every achievement that reached its target and was not earned is earned
  // now (`now` in seconds since 1970) and queued for the run's toast.
  static std::vector<std::string> CheckEarned(int64_t now);

  // The run's figures go into the totals once, at its end.
  static void AddRunToTotals();
  static void CountPowerUp(const std::string& pickupType);

  // The service's list (id -> when earned, ms since 1970): what this device
  // lacks is earned as the service dates it, and all of it marked kept.
  // True when anything changed.
  static bool MergeKept(const std::map<std::string, int64_t>& keptAtMs);
  static std::vector<std::string> NotKept();
  static void MarkKept(const std::string& id);

  // "3/1/2027": day, month and year of a moment, local time.
  static std::string EarnedDate(int64_t at);
  static int64_t Now();
};

}  // namespace zupi

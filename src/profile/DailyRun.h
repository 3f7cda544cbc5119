// The daily challenge as this device plays it: which run is the day's
// challenge, and what the service last said of the day's counted attempt.
//
// The menu's "Reto del día" starts a daily run (Begin), every other way into
// a run leaves it (End); the level generator seeds itself with the day's seed
// while one is active, and the run's report names the day it played. Which
// attempt counts is the service's decision: the game only shows what it
// learned, from the day's board (AttemptKnown), from the run's opening
// (RunOpened) or from its report (ReportAnswered).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zupi {

class DailyRun {
 public:
  enum class Attempt { unknown, toPlay, played };
  enum class Outcome { none, counted, practice, refused };

  // Days since 1970-01-01 of the system clock, in UTC.
  static std::int64_t TodayUtc();
  // Makes the run about to start today's challenge; answers its scene name.
  static const char* Begin(std::int64_t utcDay);
  static void End();
  static bool Active() { return active_; }
  static std::uint32_t Seed() { return seed_; }
  static int World() { return world_; }
  static std::int64_t Day() { return day_; }
  // What a run report adds for a daily run: the day, seed and world it played.
  static nlohmann::json Claim();
  // The endless world's run scene, in the menu's order of worlds.
  static const char* WorldScene(int world);

  // Whether today's counted attempt is still to play, as far as known.
  static Attempt TodaysAttempt(std::int64_t utcDay);
  static void AttemptKnown(std::int64_t utcDay, bool played);
  // The service's word on the daily run as it opened, and once reported
  // ("counted", "practice", "refused"): the attempt is spent as it opens.
  static void RunOpened(const std::string& daily);
  static void ReportAnswered(const std::string& daily);
  static Outcome OpenedAs() { return opened_; }
  static Outcome LastOutcome() { return outcome_; }
  // Everything above, so that a run replayed alone is the same day's run.
  static nlohmann::json State();
  static void Resume(const nlohmann::json& state);

 private:
  static inline bool active_ = false;
  static inline std::uint32_t seed_ = 0;
  static inline int world_ = 0;
  static inline std::int64_t day_ = 0;
  static inline std::int64_t attemptDay_ = -1;
  static inline bool attemptPlayed_ = false;
  static inline Outcome opened_ = Outcome::none;
  static inline Outcome outcome_ = Outcome::none;
};

}  // namespace zupi

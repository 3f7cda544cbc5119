/*
 * Keeps one daily run in static fields: Begin fills them from the day number, and the service's
 * words then update the outcome and the day's attempt. What is known of the attempt is stored with
 * its own day, apart from the run, so it outlives End and lapses when the day changes.
 */
#include "profile/DailyRun.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "DailyChallenge.h"
#include "Text.h"

namespace zupi {

std::int64_t DailyRun::TodayUtc() {
  using namespace std::chrono;
  // The cast drops the part of a day: 47 hours after the epoch is day 1.
  return duration_cast<days>(system_clock::now().time_since_epoch()).count();
}

const char* DailyRun::Begin(std::int64_t utcDay) {
  backend::DailyChallenge c = backend::DailyChallengeOf(utcDay);
  active_ = true;
  day_ = utcDay;
  seed_ = c.seed;
  world_ = c.world;
  opened_ = outcome_ = Outcome::none;
  return WorldScene(world_);
}

void DailyRun::End() {
  active_ = false;
  opened_ = outcome_ = Outcome::none;
}

namespace {

// Any other word, the empty one included, counts as none.
DailyRun::Outcome OutcomeOf(const std::string& daily) {
  if (daily == "counted") return DailyRun::Outcome::counted;
  if (daily == "practice") return DailyRun::Outcome::practice;
  if (daily == "refused") return DailyRun::Outcome::refused;
  return DailyRun::Outcome::none;
}

}  // namespace

// Names the day given to Begin, so a run that crosses midnight still claims the day it started.
nlohmann::json DailyRun::Claim() { return {{"date", backend::GameDate(day_)}, {"seed", seed_}, {"world", world_}}; }

const char* DailyRun::WorldScene(int world) {
  if (world == 0) return "LevelAutoGenerator";
  if (world == 1) return "ForestLevelAutoGenerator";
  return "ExeWorldLevelAutoGenerator";
}

DailyRun::Attempt DailyRun::TodaysAttempt(std::int64_t utcDay) {
  // An answer learned for day 20000 says nothing of day 20001.
  if (attemptDay_ != utcDay) return Attempt::unknown;
  return attemptPlayed_ ? Attempt::played : Attempt::toPlay;
}

void DailyRun::AttemptKnown(std::int64_t utcDay, bool played) {
  attemptDay_ = utcDay;
  attemptPlayed_ = played;
}

void DailyRun::RunOpened(const std::string& daily) {
  // A replay of the scene opens a new run: what the last one's report said is over.
  outcome_ = Outcome::none;
  opened_ = OutcomeOf(daily);
  // A refused or unknown word leaves the attempt as it was known.
  if (opened_ == Outcome::counted || opened_ == Outcome::practice) AttemptKnown(day_, true);
}

void DailyRun::ReportAnswered(const std::string& daily) {
  outcome_ = OutcomeOf(daily);
  if (outcome_ == Outcome::counted || outcome_ == Outcome::practice) AttemptKnown(day_, true);
}

nlohmann::json DailyRun::State() {
  return {{"active", active_},
          {"seed", seed_},
          {"world", world_},
          {"day", day_},
          {"attemptDay", attemptDay_},
          {"attemptPlayed", attemptPlayed_},
          {"opened", static_cast<int>(opened_)},
          {"outcome", static_cast<int>(outcome_)}};
}

void DailyRun::Resume(const nlohmann::json& s) {
  active_ = s.at("active").get<bool>();
  seed_ = s.at("seed").get<std::uint32_t>();
  world_ = s.at("world").get<int>();
  day_ = s.at("day").get<std::int64_t>();
  attemptDay_ = s.at("attemptDay").get<std::int64_t>();
  attemptPlayed_ = s.at("attemptPlayed").get<bool>();
  // Outcomes are saved as numbers, so reordering the enum would change what a saved state means.
  opened_ = static_cast<Outcome>(s.at("opened").get<int>());
  outcome_ = static_cast<Outcome>(s.at("outcome").get<int>());
}

}  // namespace zupi

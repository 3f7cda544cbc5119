// What a run came to, as the summary, a replay's outcome and the replay
// simulation answer it: points, highest apex, play time, deaths, frames and
// landings. Filled by the run tools' exit hook at the end of every play the
// executable (or SimulateReplay) runs.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace zupi {

struct RunOutcome {
  int points = 0;
  float maxY = 0;
  double seconds = 0;  // game time
  uint64_t frames = 0;
  int landings = 0;
  int deaths = 0;

  static RunOutcome From(const nlohmann::json& outcome);
  bool operator==(const RunOutcome&) const = default;
};

// The outcome of the last play that ended in this process.
RunOutcome& LastRunOutcome();

// What the play has come to so far, as JSON ("points", "maxY", "seconds",
// "frames", "landings", "deaths": the death log), after `frames` frames.
nlohmann::json RunOutcomeNow(uint64_t frames);

// The run tools' own tallies of the play (the highest apex, the last score
// read), carried into a run's replay so that it comes to the same figures.
nlohmann::json RunWatcherState();
void ResumeRunWatcher(const nlohmann::json& state);

}  // namespace zupi

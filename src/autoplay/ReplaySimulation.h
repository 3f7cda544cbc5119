// Plays a replay headless as fast as the machine allows and answers what the
// run came to: the simulation a verifier links to check a reported run. It
// needs no window, sound device, wall clock or thread timing: frames take the
// replay's deltas, input comes only from the replay, and nothing is drawn.
// The play runs on a scratch profile (removed afterwards), so a process may
// simulate one replay after another; one at a time, on the calling thread.
#pragma once

#include <optional>
#include <string>

#include "autoplay/RunOutcome.h"
#include "platform/replay/Replay.h"

namespace zupi {

struct ReplaySimulationOptions {
  std::string assetsDir;  // empty: as the executable finds them
  bool quiet = true;      // keep the game's log off stderr
};

// None (and why) when this build cannot play it or it would not start.
std::optional<RunOutcome> SimulateReplay(const engine::Replay& replay, const ReplaySimulationOptions& options,
                                         std::string& error);

}  // namespace zupi

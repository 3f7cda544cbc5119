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

// What a process keeps from one play to the next starts over: the profile,
// the inventory mirror, the login, the run's tallies and score, the ad
// network. A fresh process has all this; a process that plays again (a
// verifier, a test) calls it between plays. SimulateReplay does.
void ForgetTheSession();

// None (and why) when this build cannot play it or it would not start.
std::optional<RunOutcome> SimulateReplay(const engine::Replay& replay, const ReplaySimulationOptions& options,
                                         std::string& error);

}  // namespace zupi

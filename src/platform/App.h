// Runs the game as the executable does: options, engine, first scene, the
// frame loop until quit or --seconds. Platform services (window, renderer,
// input, audio) plug in here.
#pragma once

#include <string>

#include "platform/CommandLine.h"
#include "platform/replay/Replay.h"

namespace engine {

// Returns the exit code, or 0 at once where the host runs the frames after
// it returned (the browser).
int RunApp(const CommandLine& cl);
// Plays a replay as --replay does (its scene and seed, on a scratch profile
// unless cl names a data folder); 2 when this build cannot play it.
int PlayReplay(const CommandLine& cl, Replay replay);
// The running game's summary (what --summary writes at exit) as JSON; "{}"
// when no game runs.
std::string RunningSummary();

}  // namespace engine

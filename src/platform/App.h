// Runs the game as the executable does: options, engine, first scene, the
// frame loop until quit or --seconds. Platform services (window, renderer,
// input, audio) plug in here.
#pragma once

#include <string>

#include "platform/CommandLine.h"

namespace engine {

// Returns the exit code, or 0 at once where the host runs the frames after
// it returned (the browser).
int RunApp(const CommandLine& cl);
// The running game's summary (what --summary writes at exit) as JSON; "{}"
// when no game runs.
std::string RunningSummary();

}  // namespace engine

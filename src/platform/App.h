// Runs the game as the executable does: options, engine, first scene, the
// frame loop until quit or --seconds. Platform services (window, renderer,
// input, audio) plug in here.
#pragma once

#include "platform/CommandLine.h"

namespace engine {

int RunApp(const CommandLine& cl);

}  // namespace engine

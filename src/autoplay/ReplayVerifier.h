// What the service's verifier answers for a replay file: the replay played
// again headless (SimulateReplay) and the run report that play made, with
// the replay's game time and shortest frame, or why it did not play. The
// answer's shape is the service's (server/src/RunVerifier.h); zupi-verify
// answers it over its pipes, and a test's in-process service calls it.
//
// One at a time, on the calling thread: the play uses the process's game
// state, so it must not run beside a game being played in the same process.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zupi {

// `budgetMs` > 0: a play that took longer is answered as not played.
nlohmann::json VerifyReplay(const std::string& replayBytes, int64_t budgetMs = 0);

}  // namespace zupi

// The profile a replay starts from: the fields that shape a run (power-ups,
// speed and fire upgrades, the worn skin, the tuning the service last gave,
// the day's and the session's counters), as JSON text for the replay's
// header. Nothing that identifies the player or the device goes in.
//
// Written when a recording starts (and as a run's scene comes in), applied over the loaded profile when a
// replay plays (before its first frame); the game reads and writes the
// profile on the main thread only, as everywhere.
#pragma once

#include <string>

namespace zupi {

std::string ReplayStartState();
// The start state of a run's own replay: the profile as above and what the
// process carries from the play before into the run (the score, the run
// tallies, the login as the game knows it, the session's offers, the daily
// challenge), taken as the run's scene comes in.
std::string RunStartState();
// False (and why) when the text is not a start state this build reads.
bool ApplyReplayStartState(const std::string& text, std::string& error);

}  // namespace zupi

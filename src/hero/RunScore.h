// The score of the run being played. The run's scorers (landings, broken
// platforms, enemies shot, pickups) add to it and the HUD shows it. Every
// point also goes into the profile's currentPoints as it is scored, since
// that is what the end of a run saves and reports; the hero starts a new
// score when a run starts. The profile is reached in RunScore.cpp only, so a
// scorer does not rebuild whenever the profile's record changes.
#pragma once

namespace zupi {

class RunScore {
 public:
  static void Start();
  static void Add(int points);
  static int Points();
};

}  // namespace zupi

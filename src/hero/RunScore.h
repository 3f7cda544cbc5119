// The score of the run being played. The run's scorers (landings, broken
// platforms, enemies shot, pickups) add to it and the HUD shows it. Every
// point also goes into the profile's currentPoints as it is scored, since
// that is what the end of a run saves and reports; the hero starts a new
// score when a run starts.
#pragma once

#include "profile/ProfsAndPrefs.h"

namespace zupi {

class RunScore {
 public:
  static void Start() {
    points_ = 0;
    ProfsAndPrefs::currentPoints = 0;
  }
  static void Add(int points) {
    points_ += points;
    ProfsAndPrefs::currentPoints += points;
  }
  static int Points() { return points_; }

 private:
  static inline int points_ = 0;
};

}  // namespace zupi

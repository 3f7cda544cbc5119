/*
 * Keeps the run's points in a counter private to this source and mirrors them in the profile:
 * Start zeroes both, and Add raises both equally.
 */
#include "hero/RunScore.h"

#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {
int points = 0;
}  // namespace

void RunScore::Start() {
  points = 0;
  ProfsAndPrefs::currentPoints = 0;
}

void RunScore::Add(int added) {
  points += added;
  ProfsAndPrefs::currentPoints += added;
}

int RunScore::Points() { return points; }

}  // namespace zupi

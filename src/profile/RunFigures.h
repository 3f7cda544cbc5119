// The figures of the run in progress: memory only, emptied when a run or an
// adventure level starts, written by the HUD, the pickups and the enemies.
// Callers name them through ProfsAndPrefs.
#pragma once

#include <optional>
#include <string>

namespace zupi {

struct RunFigures {
  static inline int pointsInLevel = 0;
  static inline float timeInLevel = 0;
  static inline std::string humanTimeInLevel;
  static inline float maxHeightInLevel = 0;
  static inline std::string humanMaxHeightInLevel;
  static inline int numItemsCollectedInLevel = 0;
  static inline int numEnemyesKilledInLevel = 0;
  static inline int numDiamonsCollectedInLevel = 0;
  // The balance when the run in progress started (none between runs): what
  // the run changed is the balance now less this, which the end of the run
  // moves into the outbox.
  static inline std::optional<int> diamantitosAtRunStart;

  static void ClearLevelStatsData() {
    pointsInLevel = 0;
    timeInLevel = 0;
    humanTimeInLevel.clear();
    maxHeightInLevel = 0;
    humanMaxHeightInLevel.clear();
    numItemsCollectedInLevel = 0;
    numEnemyesKilledInLevel = 0;
    numDiamonsCollectedInLevel = 0;
  }
};

}  // namespace zupi

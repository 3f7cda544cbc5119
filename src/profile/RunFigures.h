// The figures of the run in progress: memory only, emptied when a run or an
// adventure level starts, written by the HUD, the pickups and the enemies.
// Callers name them through ProfsAndPrefs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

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
  // For the achievements: the pickups used (by type), the endless world of
  // the run (1..3; 0 elsewhere), whether the run is already in the totals,
  // and the achievements earned in it that the HUD has not shown yet.
  static inline std::map<std::string, int> powerUpsUsedInLevel;
  static inline int worldInLevel = 0;
  static inline bool levelInLogros = false;
  static inline std::vector<std::string> logrosToAnnounce;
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
    powerUpsUsedInLevel.clear();
    worldInLevel = 0;
    levelInLogros = false;
    logrosToAnnounce.clear();
  }
};

}  // namespace zupi

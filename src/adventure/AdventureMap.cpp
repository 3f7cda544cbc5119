#include "adventure/AdventureMap.h"

#include "adventure/LevelUiManager.h"
#include "adventure/uiButtonWolrdLevel.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void AdventureMap::Fields(engine::FieldList& f) {
  f("levelsOnMap", &AdventureMap::levelsOnMap)("zupiMark", &AdventureMap::zupiMark);
}

void AdventureMap::Start() {
  ShowLevels();
  // The marker reads the stars just set, so it is placed only now.
  for (LevelUiManager* m : engine::FindObjectsOfType<LevelUiManager>()) m->PlaceMarker();
}

void AdventureMap::ShowLevels() {
  std::vector<LevelStars> levels = ProfsAndPrefs::GetUnblockedLevelsWorld(1);
  if (levels.empty()) levels.push_back({1, 0});
  for (const LevelStars& ls : levels) {
    // A pair beyond the buttons of the map has no button.
    if (ls.level < 1 || ls.level > static_cast<int>(levelsOnMap.size())) continue;
    if (uiButtonWolrdLevel* b = levelsOnMap[static_cast<size_t>(ls.level - 1)].get()) b->SetData(ls.level, ls.stars);
    engine::Debug::Log("Niveles desbloqueados " + std::to_string(ls.level) + " con " + std::to_string(ls.stars) +
                       " Estrellas");
  }
  for (size_t i = 0; i < levelsOnMap.size(); ++i) {
    uiButtonWolrdLevel* b = levelsOnMap[i].get();
    if (b && b->stars < 0) b->SetData(static_cast<int>(i) + 1, -1);
  }
  m_levelsShown = true;
}

ZUPI_REGISTER(AdventureMap)

}  // namespace zupi

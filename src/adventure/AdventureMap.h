// The adventure map of world 1: at start it shows every level button's
// state from the profile (the unlocked levels with their stars, level 1
// always playable, the rest locked and numbered by their place), then has
// the marker placed above the highest unlocked level.
//
// Lifecycle: scene component of "AdventureMain". The map is rebuilt from the
// profile each time the scene loads; nothing on it is stored.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class uiButtonWolrdLevel;

class AdventureMap : public engine::Component {
  ZUPI_COMPONENT(AdventureMap)
 public:
  std::vector<engine::Ref<uiButtonWolrdLevel>> levelsOnMap;  // element i is level i + 1
  engine::Ref<engine::GameObject> zupiMark;

  static void Fields(engine::FieldList& f);
  void Start() override;

  // Sets every button from the profile's pairs of world 1.
  void ShowLevels();
  bool levelsShown() const { return m_levelsShown; }

 private:
  bool m_levelsShown = false;
};

}  // namespace zupi

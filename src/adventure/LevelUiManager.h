// The parent of the map's level buttons: puts the marker with the hero's
// face ("zupiMark") 0.75 units above the highest unlocked level and lets it
// bob gently.
//
// Lifecycle: scene component of the map. The placement needs the stars the
// map's start sets: when the scene has an AdventureMap, the map calls
// PlaceMarker after setting its buttons; without one, Start places it.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class uiButtonWolrdLevel;

class LevelUiManager : public engine::Component {
  ZUPI_COMPONENT(LevelUiManager)
 public:
  engine::Ref<uiButtonWolrdLevel> m_MaxLevelGameObject;
  int m_maxLevel = 0;
  engine::Ref<engine::GameObject> zupiMark;

  static constexpr float kMarkerHeight = 0.75f;

  void Start() override;
  void Update() override;

  // Finds the highest unlocked button among the direct children and puts
  // the marker above it.
  void PlaceMarker();
};

}  // namespace zupi

/*
 * Searches the direct children for the unlocked button with the highest level, sets the marker
 * above it and then sways the marker every frame. PlaceMarker starts its search afresh, so it can
 * run again after the buttons change.
 */
#include "adventure/LevelUiManager.h"

#include <cmath>

#include "adventure/AdventureMap.h"
#include "adventure/uiButtonWolrdLevel.h"
#include "platform/Engine.h"

namespace zupi {

void LevelUiManager::Start() {
  auto* map = engine::FindObjectOfType<AdventureMap>();
  // Either start order works: a map that has not started yet makes the call itself later, and
  // after one that has, this call only repeats the placement.
  if (!map || map->levelsShown()) PlaceMarker();
}

void LevelUiManager::PlaceMarker() {
  zupiMark = engine::Find("zupiMark");
  m_MaxLevelGameObject = nullptr;
  m_maxLevel = 0;
  for (engine::GameObject* child : gameObject()->children()) {
    auto* b = child->GetComponent<uiButtonWolrdLevel>();
    if (!b || b->stars < 0) continue;
    // On equal levels the later child wins.
    if (!m_MaxLevelGameObject || b->level >= m_maxLevel) {
      m_MaxLevelGameObject = b;
      m_maxLevel = b->level;
    }
  }
  if (m_MaxLevelGameObject && zupiMark)
    zupiMark->transform().SetPosition(m_MaxLevelGameObject->transform().position() +
                                      engine::Vector3{0, kMarkerHeight, 0});
}

void LevelUiManager::Update() {
  if (!zupiMark) return;
  // A slow bob: the small steps add up from frame to frame.
  engine::Vector3 p = zupiMark->transform().position();
  // At 60 frames a second these steps, at most 0.001 each, add up to a swing of about 0.03 units.
  p.y += std::sin(4.f * engine::Time::time()) / 1000.f;
  zupiMark->transform().SetPosition(p);
}

ZUPI_REGISTER(LevelUiManager)

}  // namespace zupi

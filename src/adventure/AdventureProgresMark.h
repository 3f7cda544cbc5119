// The mark on the progress bar of an adventure level. It climbs from the
// bar's bottom (`start`) to its top (`end`) as the hero climbs from the
// level's start height to its finish height, and never goes back down.
// When he reaches the finish the level is done: the prize sound, the level
// recorded with 1 to 3 stars, the next one unlocked, the profile saved, and
// after a second the hero's return to the map with the points window.
//
// Positions of the bar's parts are local: interface objects are read and
// placed by their anchored position, plain objects by their local position.
//
// Lifecycle: one per level scene. The level needs a hero, a
// GameModeController on the main camera and a finish above the start.
#pragma once

#include "platform/Coroutine.h"
#include "platform/Fields.h"

namespace zupi {

class AcelerometerInput;

class AdventureProgresMark : public engine::Component {
  ZUPI_COMPONENT(AdventureProgresMark)
 public:
  float percentage = 0;
  engine::Ref<engine::GameObject> start, end;
  float m_markDistance = 0;
  engine::Ref<engine::GameObject> worldStartPoint, worldEndPoint;
  float m_worldDistance = 0;
  engine::Vector3 m_currentPosition{};
  engine::Ref<AcelerometerInput> m_player;
  bool completed = false;
  float startTime = 0;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  engine::Task EndLevelProcess();

  // Where the mark stands for a progress of 0..1, in the bar's local space.
  engine::Vector3 MarkPosition(float progress) const;
  // The stars of the last finish (0 before one).
  int starsEarned() const { return m_stars; }

 private:
  void FinishLevel();
  int m_stars = 0;
};

}  // namespace zupi

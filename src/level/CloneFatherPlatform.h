// Put on an object that stands on a platform (a hazard, typically). Once
// that object is on a platform inside a segment, it makes a still copy of
// the platform below it and towards the screen's centre, clear of the
// segment's other objects, so the hero has somewhere else to land.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class CloneFatherPlatform : public engine::Component {
  ZUPI_COMPONENT(CloneFatherPlatform)
 public:
  float minRadious = 0.25f;

  static void Fields(engine::FieldList& f);
  void Start() override;

  void AnalizeAndCreateSuportPlatform();
  bool CloneInSafeZone(const std::vector<engine::GameObject*>& obstacles, int maxNumRetries);
  bool SetInSafeZone(const std::vector<engine::GameObject*>& nonMovable, engine::GameObject* movable, int retries);
  static bool IsOverGOBounds(const std::vector<engine::GameObject*>& nonMovable, engine::GameObject* clone);
  static void swapMinMaxValue(float& expectedMin, float& expectedMax);

  std::vector<engine::Ref<engine::GameObject>> obstacles;
  engine::Ref<engine::GameObject> cloneFather;
  engine::Ref<engine::GameObject> PlatformSegment;
};

}  // namespace zupi

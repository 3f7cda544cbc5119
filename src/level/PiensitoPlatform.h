// A little walker that goes along its platform and turns round at the edge
// (it mirrors itself, so "forward" is always the way it faces).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class PlatformLogic;

class PiensitoPlatform : public engine::Component {
  ZUPI_COMPONENT(PiensitoPlatform)
 public:
  engine::Ref<PlatformLogic> platform;
  float speed = 0.2f;
  engine::Ref<engine::GameObject> groundDetection;

  static void Fields(engine::FieldList& f);
  void Update() override;

  bool MovingLeft = true;
};

// True when something solid or a platform's trigger lies within `length`
// straight below `from` (colliders of `self` and its children do not count).
// Platforms are triggers, which ray casts never report, so the probe is an
// overlap test along the segment.
bool GroundBelow(engine::Vector3 from, float length, const engine::GameObject* self);

}  // namespace zupi

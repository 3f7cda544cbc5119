// Sends a roller-coaster piece down the fair's sky now and then: one piece
// at a time, made a screen above the view inside a container; the piece's
// own behaviour moves and ends it.
//
// Lifecycle: Start makes the container and waits 3 s; Update tries on
// random frames once the wait is over.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class BkgSpawnerRollerCoaster : public engine::Component {
  ZUPI_COMPONENT(BkgSpawnerRollerCoaster)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  std::vector<engine::Ref<engine::GameObject>> rollerToSpawn;
  float meanDistance = 3.5f;
  float m_lastYPos = -9999;
  engine::Ref<engine::Camera> m_cam;
  float m_distanceRandomized = 0;
  engine::Ref<engine::GameObject> roallerContainer;
  float m_nextCheck = 0;
};

}  // namespace zupi

// Grows leafy branches in from the sides of the view as the camera climbs:
// bursts of one to four, alternating sides, a short gap apart. Branches are
// never stopped (they belong to the forest, not to the sky).
//
// Lifecycle: Start sets up the first (immediate) burst; Update spawns.
// Branches are children of the spawner and leave by their own rules.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class BkgForestBranch : public engine::Component {
  ZUPI_COMPONENT(BkgForestBranch)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  std::vector<engine::Ref<engine::GameObject>> objectsToSpawn;
  float distance = 0.5f;
  float m_distanceRandomized = 0;
  float m_BranchGap = 0;
  float m_lastYPos = -9999;
  engine::Ref<engine::Camera> m_cam;
  bool m_isLeft = false;
  int m_lastBrachIndex = -1;

 private:
  int PickIndex() const;
  void MakeBranch(int index, engine::Vector3 at, bool left);
};

}  // namespace zupi

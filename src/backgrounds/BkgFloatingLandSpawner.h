// Makes the floating islands of a run's sky: each time the top of the view
// has climbed about `distance` past the last island, another one appears
// there (never the same picture twice in a row when there are three or
// more), at most three at a time. The sky stops it for good in space.
//
// Lifecycle: Start sets up the first (immediate) spawn; Update spawns until
// DoNotSpawnMore. Islands are children of the spawner.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class BkgFloatingLandSpawner : public engine::Component {
  ZUPI_COMPONENT(BkgFloatingLandSpawner)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  void DoNotSpawnMore() { m_dontDrawMore = true; }
  bool IsSpawning() const { return !m_dontDrawMore; }
  // The next template index: a uniform draw, moved on by one when it repeats
  // the last choice among more than two templates.
  static int ChooseIndex(int drawn, int last, int count);

  std::vector<engine::Ref<engine::GameObject>> landsToSpawn;
  float distance = 4;
  float m_distanceRandomized = 0;
  float m_BranchGap = 0;
  float m_lastYPos = -9999;
  engine::Ref<engine::Camera> m_cam;
  int m_lastChosedIndex = -1;
  bool m_dontDrawMore = false;
};

}  // namespace zupi

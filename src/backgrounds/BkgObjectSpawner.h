// Makes the clouds of a run's sky: now and then, while the hero climbs, a
// cloud appears at a side of the view (or over its middle) a little above
// him and drifts across. The sky stops it for good once space is reached.
//
// Lifecycle: finds the hero at Start; spawns from Update until StopSpawning.
// Clouds become children of the spawner and look after themselves.
#pragma once

#include <vector>

#include "backgrounds/BkgObjectScript.h"

namespace zupi {

class Hero;

class BkgObjectSpawner : public engine::Component {
  ZUPI_COMPONENT(BkgObjectSpawner)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  void StopSpawning() { m_spawnObjects = false; }
  bool IsSpawning() const { return m_spawnObjects; }

  std::vector<engine::Ref<engine::GameObject>> objectsToSpawn;
  float frequency = 0.1f;
  BkgObjectScript::movementDir objDir = BkgObjectScript::movementDir::left;
  float m_lastUpdate = 0;
  float m_lastYPos = -9999;
  engine::Ref<Hero> m_playerReference;
  bool m_spawnObjects = false;

 private:
  void SpawnCloud(float a);
  engine::Ref<engine::GameObject> m_player;
};

}  // namespace zupi

// A pooled platform that breaks in two landings (one with maxHit 1): the
// first plays the frames of `sprites1Hit`, the second plays to the last
// frame, sinks for a second and hands the platform back. Reposition makes
// it whole again.
#pragma once

#include <vector>

#include "level/PlatformLogic.h"

namespace engine {
class Sprite;
}

namespace zupi {

class DestructablePlatform : public PlatformLogic {
  ZUPI_COMPONENT(DestructablePlatform)
 public:
  std::vector<engine::Sprite*> sprites1Hit, sprites2Hit;
  int maxHit = 2;

  static void Fields(engine::FieldList& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Reposition(engine::Vector3 t) override;

  void SetAnimData();
  void SetMaxhit(int maxNumberOfHit) { maxHit = maxNumberOfHit; }
  void UpadteHitStatus() { m_lastHitCounter = 0; }
  engine::Task AnimateFromTo(int from, int to);
  engine::Task WaitToDestroy(float time);

  std::vector<engine::Sprite*> frameList;
  int m_lastHitCounter = 0;
  bool m_destroyMove = false;
  int m_currentFrame = 0;
  float m_timeBetweenFrames = 0.125f;
};

}  // namespace zupi

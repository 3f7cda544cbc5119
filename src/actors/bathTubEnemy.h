// The bath tub: landing in it from above swallows the hero (even an immune
// one); bullets and side contacts do nothing. It loops its idle frames, or
// its attack frames once it has caught him, and splashes once.
#pragma once

#include <vector>

#include "actors/BaseEnemy.h"

namespace engine {
class Sprite;
}

namespace zupi {

class bathTubEnemy : public BaseEnemy {
  ZUPI_COMPONENT(bathTubEnemy)
 public:
  std::vector<engine::Sprite*> idleAnim, attackAnim;
  float changeFrameSpeed = 0.2f;
  engine::Ref<engine::SpriteRenderer> ExplosionSpriteRenderer;
  std::vector<engine::Sprite*> explosionAnimFrames;

  static void Fields(engine::FieldList& f);
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  engine::Task OneShotExplosion();

  bool m_captured = false;
  float lastFrameChangedAt = 0;
  int m_lastAnimFrame = 0;
};

}  // namespace zupi

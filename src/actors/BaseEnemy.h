// Base of the enemies that stand on platforms. A bullet adds its power to
// the hit count; touching the hero kills him unless he is protected (a
// flight, a trampoline jump or a bubble), in which case the enemy dies. An
// enemy with an AttractorScaller child is a black hole and kills even a
// protected hero. Enemies are created per placement and destroyed at death
// or when handed back; they are never pooled.
#pragma once

#include "level/PolledGameObject.h"

namespace engine {
class AudioSource;
}

namespace zupi {

class SoundManager;

class BaseEnemy : public PolledGameObject {
  ZUPI_COMPONENT(BaseEnemy)
 public:
  int numberOfHitsToDie = 1;
  bool isPlayerProtected = false;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  // The enemy dies: explosion, +500 points, one kill more.
  void DestroyAndMakeSmoke();
  void GetHit(int hitPower) { hitNumber += hitPower; }
  bool IsBlackHole() const;

  int hitNumber = 0;
  engine::Ref<SoundManager> m_sm;
  engine::Ref<engine::AudioSource> m_as;
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;

  // Enemies killed in this process (summaries).
  static inline int totalKills = 0;
};

}  // namespace zupi

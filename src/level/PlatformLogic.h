// A platform the hero bounces on. When he comes down through its trigger it
// gives him its thrust as upward speed, pays 100 points once per placement,
// puffs smoke, plays the jump sound and dips under him. Once it has dropped
// below the screen and rests, it hands itself back to the pool.
#pragma once

#include <vector>

#include "level/PolledGameObject.h"
#include "platform/Coroutine.h"

namespace zupi {

class SoundManager;
class Hero;

class PlatformLogic : public PolledGameObject {
  ZUPI_COMPONENT(PlatformLogic)
 public:
  // The value / 100 is the hero's new vertical speed.
  enum class jForce {
    Zero = 0,
    HiperLow_1 = 100,
    UltraLow_5 = 500,
    Low_6 = 600,
    Base_6p5 = 650,
    Hi_8 = 800,
    Power4_9 = 900,
    Power5_10 = 1000,
    Power15_12s3 = 1230
  };

  jForce thrust = jForce::Base_6p5;
  int hitCounter = 0;
  std::vector<engine::Vector2> spriteVertices;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<SoundManager> m_sm;
  engine::Ref<Hero> m_playerScript;
  bool m_hasJumpPlayer = false;
  float m_bounceSinValue = 0;
  engine::Vector3 m_startPos{};

  static void Fields(engine::FieldList& f);

  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  void Reposition(engine::Vector3 t) override;
  engine::Task BouncePlatform();
  engine::Task ActiveAcelerometer(Hero* player);
  bool AreAllSpritesOutOfScreenLow() const;

  // How many landings paid points in this process (tools and summaries).
  static inline int totalLandings = 0;
  // How many platforms fell below the screen and went back to the pool in
  // this process (the HUD's debug counter reads it).
  static inline int totalReturnedToPool = 0;

 protected:
  // The landing rule; variants that react differently call it when they bounce.
  void LandHero(engine::Collider2D* other);
  void ReturnToPoolIfBelowScreen();
};

}  // namespace zupi

/*
 * Loops the tub's pictures and catches a hero who falls into it. The trigger starts the splash,
 * switches the tub to its attack look and makes the hero fall; Update then reads m_captured to
 * choose the frame list. Tubs lacking either frame list show the catch through an Animator
 * instead.
 */
#include "actors/bathTubEnemy.h"

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ScreenShake.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void bathTubEnemy::Fields(engine::FieldList& f) {
  BaseEnemy::Fields(f);
  f("idleAnim", &bathTubEnemy::idleAnim)("attackAnim", &bathTubEnemy::attackAnim)("changeFrameSpeed",
                                                                                  &bathTubEnemy::changeFrameSpeed)(
      "ExplosionSpriteRenderer", &bathTubEnemy::ExplosionSpriteRenderer)("explosionAnimFrames",
                                                                         &bathTubEnemy::explosionAnimFrames);
}

void bathTubEnemy::Update() {
  float now = engine::Time::time();
  // The idle list also drives the clock: if it is empty, no frame is set here, not even an attack
  // one.
  if (idleAnim.empty() || now - lastFrameChangedAt <= changeFrameSpeed) return;
  lastFrameChangedAt = now;
  m_lastAnimFrame = (m_lastAnimFrame + 1) % static_cast<int>(idleAnim.size());
  if (!m_spriteRenderer) return;
  // The index counts over the idle list and is folded into the attack list: with 4 idle and 3
  // attack frames, index 3 shows attack frame 0.
  if (m_captured && !attackAnim.empty())
    m_spriteRenderer->sprite = attackAnim[static_cast<size_t>(m_lastAnimFrame) % attackAnim.size()];
  else
    m_spriteRenderer->sprite = idleAnim[static_cast<size_t>(m_lastAnimFrame)];
}

void bathTubEnemy::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  auto* hero = o ? o->GetComponent<Hero>() : nullptr;
  auto* rb = o ? o->GetComponent<engine::Rigidbody2D>() : nullptr;
  // The hero must be moving down and have his position above the tub's, which rules out contacts
  // from the side or from below.
  if (!hero || !rb || rb->velocity().y >= 0 || o->transform().position().y <= transform().position().y) return;
  StartCoroutine(OneShotExplosion());
  engine::ScreenShake::Kick(1.f);
  if (!idleAnim.empty() && !attackAnim.empty()) {
    m_captured = true;
  } else if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) {
    anim->SetBool("isZupiOnBath", true);
  }
  hero->MakeFall(Hero::fallCause::bathTubeCollision, nullptr);
  hero->HideHat();
}

// Shows the splash renderer only while its frames play, 0.05 s each, so 10 frames last about half
// a second.
engine::Task bathTubEnemy::OneShotExplosion() {
  if (!ExplosionSpriteRenderer || explosionAnimFrames.empty()) co_return;
  ExplosionSpriteRenderer->SetEnabled(true);
  for (engine::Sprite* s : explosionAnimFrames) {
    // The renderer is tested again after each wait, because it may have been destroyed meanwhile.
    if (ExplosionSpriteRenderer) ExplosionSpriteRenderer->sprite = s;
    co_await engine::WaitForSeconds{0.05f};
  }
  if (ExplosionSpriteRenderer) ExplosionSpriteRenderer->SetEnabled(false);
}

ZUPI_REGISTER(bathTubEnemy)

}  // namespace zupi

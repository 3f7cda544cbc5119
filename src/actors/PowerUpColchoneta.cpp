/*
 * Splits the mat's work between two triggers: entering it pays points and plays the squash, while
 * staying on it throws the hero. The mat is not destroyed, so a later entry pays again.
 */
#include "actors/PowerUpColchoneta.h"

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

void PowerUpColchoneta::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("colchonetaForce", &PowerUpColchoneta::colchonetaForce);
}

void PowerUpColchoneta::SetImpulse(bool on) {
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->SetBool("impulse", on);
}

void PowerUpColchoneta::DoAction(engine::GameObject* hero) {
  if (!DynamicBody(hero)) return;
  if (SoundManager* sm = Sound()) sm->PlaySpringFX();
  SetImpulse(true);
  RunScore::Add(500);
  // The wait runs as a coroutine, so the trigger returns at once and the squash ends 0.3 s later.
  StartCoroutine(DebounceSoon());
}

void PowerUpColchoneta::Debounce() { SetImpulse(false); }

engine::Task PowerUpColchoneta::DebounceSoon() {
  // The squash clip's length: the mat springs back when it ends.
  co_await engine::WaitForSeconds{0.3f};
  Debounce();
}

void PowerUpColchoneta::OnTriggerStay2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  auto* hero = o ? o->GetComponent<Hero>() : nullptr;
  auto* rb = o ? o->GetComponent<engine::Rigidbody2D>() : nullptr;
  float now = engine::Time::time();
  // Only a falling hero is thrown, so one already on his way up is not launched again.
  if (!hero || !rb || m_lastStay >= now || rb->velocity().y >= 0) return;
  // m_lastStay holds the time before which no new throw may happen: a throw at 10 s sets it to
  // 10.5.
  m_lastStay = now + 0.5f;
  hero->JumpOnColchoneta(colchonetaForce);
}

ZUPI_REGISTER(PowerUpColchoneta)

}  // namespace zupi

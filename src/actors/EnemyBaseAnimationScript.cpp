/*
 * Uses the animator's "action" bool as both the animation switch and a lock: while it is set
 * Update starts no further wait, and EndAction clears it so that the rolls can begin again.
 */
#include "actors/EnemyBaseAnimationScript.h"

#include "platform/Engine.h"
#include "platform/anim/Animator.h"

namespace zupi {

void EnemyBaseAnimationScript::Start() {
  animator = GetComponent<engine::Animator>();
  if (!animator) animator = gameObject()->GetComponentInChildren<engine::Animator>();
}

void EnemyBaseAnimationScript::Update() {
  if (!animator || animator->GetBool("action")) return;
  // The draw has 100 values, and only 97, 98 and 99 pass.
  if (engine::Random::RangeInclusive(0, 99) < 97) return;
  animator->SetBool("action", true);
  StartCoroutine(EndAction(engine::Random::Range(0.35f, 1.2f)));
}

engine::Task EnemyBaseAnimationScript::EndAction(float after) {
  co_await engine::WaitForSeconds{after};
  if (animator) animator->SetBool("action", false);
}

ZUPI_REGISTER(EnemyBaseAnimationScript)

}  // namespace zupi

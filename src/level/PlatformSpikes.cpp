/*
 * Acts on a trigger entry only when the hero's vertical speed is below zero and his origin is
 * higher than the strip's, so jumping up through it or entering at rest does nothing.
 */
#include "level/PlatformSpikes.h"

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

void PlatformSpikes::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  auto* hero = o ? o->GetComponent<Hero>() : nullptr;
  auto* rb = o ? o->GetComponent<engine::Rigidbody2D>() : nullptr;
  if (!hero || !rb) return;
  if (rb->velocity().y < 0 && o->transform().position().y > transform().position().y)
    hero->MakeFall(Hero::fallCause::enemyCollision, nullptr);
}

ZUPI_REGISTER(PlatformSpikes)

}  // namespace zupi

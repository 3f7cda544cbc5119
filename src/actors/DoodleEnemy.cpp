/*
 * Settles a trigger contact at once, with no hit count: a bullet is destroyed together with the
 * enemy, whatever its power, and a hero is made to fall without a check for protection.
 */
#include "actors/DoodleEnemy.h"

#include "actors/BulletLogic.h"
#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"

namespace zupi {

void DoodleEnemy::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  if (!o) return;
  if (o->GetComponent<BulletLogic>()) {
    engine::Debug::Log("Auuu");
    engine::Destroy(o);
    engine::Destroy(gameObject());
  } else if (auto* hero = o->GetComponent<Hero>()) {
    engine::Debug::Log("Muere vivur Zupi!");
    hero->MakeFall(Hero::fallCause::enemyCollision, nullptr);
  }
}

ZUPI_REGISTER(DoodleEnemy)

}  // namespace zupi

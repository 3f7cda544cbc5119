/*
 * Runs the common enemy handling first, because that sets isPlayerProtected and starts no fall for
 * a fan, then hides the hat and launches an unprotected hero at the camera.
 */
#include "actors/EnemyVentilator.h"

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"

namespace zupi {

void EnemyVentilator::Fields(engine::FieldList& f) { BaseEnemy::Fields(f); }

void EnemyVentilator::OnTriggerEnter2D(engine::Collider2D* other) {
  BaseEnemy::OnTriggerEnter2D(other);
  auto* hero = other && other->gameObject() ? other->gameObject()->GetComponent<Hero>() : nullptr;
  if (isPlayerProtected || !hero) return;
  hero->HideHat();
  engine::Debug::Log("Lanzamos hacia la pantalla.");
  hero->LaunchToCamera();
}

ZUPI_REGISTER(EnemyVentilator)

}  // namespace zupi

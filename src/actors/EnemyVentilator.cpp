#include "actors/EnemyVentilator.h"

#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"
#include "run/AcelerometerInput.h"
#include "run/HatDisplacement.h"

namespace zupi {

void EnemyVentilator::OnTriggerEnter2D(engine::Collider2D* other) {
  BaseEnemy::OnTriggerEnter2D(other);
  auto* hero = other && other->gameObject() ? other->gameObject()->GetComponent<AcelerometerInput>() : nullptr;
  if (isPlayerProtected || !hero) return;
  if (HatDisplacement* hat = hero->GetHatInterface()) hat->HideHat();
  engine::Debug::Log("Lanzamos hacia la pantalla.");
  hero->LaunchToCamera();
}

ZUPI_REGISTER(EnemyVentilator)

}  // namespace zupi

/*
 * Turns the hero's contact from above into a stomp: he bounces, the sound plays, and the parent
 * enemy dies through its own death routine.
 */
#include "actors/BaseEnemyChildScript.h"

#include "actors/BaseEnemy.h"
#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace zupi {

void BaseEnemyChildScript::Start() {
  m_mainCam = engine::Camera::main();
  parent = gameObject()->parent();
}

void BaseEnemyChildScript::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  // A parent already marked for destruction is left alone, so one enemy is not scored twice.
  if (!o || !o->GetComponent<Hero>() || !m_mainCam || !parent || parent->markedForDestroy()) return;
  float heroY = m_mainCam->WorldToScreenPoint(o->transform().position()).y;
  float zoneY = m_mainCam->WorldToScreenPoint(transform().position()).y;
  if (heroY <= zoneY) return;
  engine::Debug::Log("Enemigo Aplastado");
  // Only the vertical speed is replaced; he keeps his sideways motion.
  if (auto* rb = o->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity({rb->velocity().x, 8});
  if (SoundManager* sm = SoundManager::OnMainCamera()) sm->PlayEnemyDie();
  // A parent without a BaseEnemy is simply removed, with no smoke or points.
  if (auto* enemy = parent->GetComponent<BaseEnemy>())
    enemy->DestroyAndMakeSmoke();
  else
    engine::Destroy(parent.get());
}

ZUPI_REGISTER(BaseEnemyChildScript)

}  // namespace zupi

/*
 * Turns a touch by the hero into a collected item: the trigger does the counting, then passes the
 * hero's object to the virtual DoAction, where a subclass puts its effect and decides whether the
 * pickup is destroyed.
 */
#include "actors/PowerUpBase.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "profile/Logros.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void PowerUpBase::Fields(engine::FieldList& f) { f("giveInmunity", &PowerUpBase::giveInmunity); }

void PowerUpBase::Start() { m_sm = SoundManager::OnMainCamera(); }

SoundManager* PowerUpBase::Sound() {
  if (!m_sm) m_sm = SoundManager::OnMainCamera();
  return m_sm.get();
}

engine::Rigidbody2D* PowerUpBase::DynamicBody(engine::GameObject* hero) {
  auto* rb = hero ? hero->GetComponent<engine::Rigidbody2D>() : nullptr;
  return rb && !rb->isKinematic() ? rb : nullptr;
}

void PowerUpBase::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  // A pickup already marked for destruction may still get contacts, and must not be counted twice.
  if (!o || !o->GetComponent<Hero>() || gameObject()->markedForDestroy()) return;
  ProfsAndPrefs::numItemsCollectedInLevel += 1;
  totalTaken += 1;
  // Counting comes before the action, so a pickup whose DoAction returns early still counts as
  // collected.
  Logros::CountPowerUp(typeName());
  DoAction(o);
}

void PowerUpBase::DoAction(engine::GameObject*) { engine::Debug::Log("Action powerUp Not override!"); }

void PowerUpBase::Drift() {
  // Wrapping time at pi keeps sin(t) between 0 and 1, so the drift goes up only, by at most about
  // 0.001 a call.
  float t = std::fmod(engine::Time::time(), 3.1415927f);
  transform().Translate({0, std::sin(std::sin(t) / 1000.f), 0});
}

ZUPI_REGISTER(PowerUpBase)

}  // namespace zupi

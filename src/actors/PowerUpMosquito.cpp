/*
 * Starts the hero's mosquito flight with this pickup's time and force, then pays the points and
 * removes the pickup.
 */
#include "actors/PowerUpMosquito.h"

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

void PowerUpMosquito::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("timeFlying", &PowerUpMosquito::timeFlying)("mosquitoForce", &PowerUpMosquito::mosquitoForce);
}

void PowerUpMosquito::DoAction(engine::GameObject* hero) {
  auto* ai = hero ? hero->GetComponent<Hero>() : nullptr;
  // A hero without a dynamic body cannot take off, so the method leaves before the sound, the
  // points and the destruction.
  if (!DynamicBody(hero) || !ai) return;
  if (SoundManager* sm = Sound()) sm->PlaySpringFX();
  ai->FliyngOnMosquito(timeFlying, mosquitoForce);
  RunScore::Add(500);
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerUpMosquito)

}  // namespace zupi

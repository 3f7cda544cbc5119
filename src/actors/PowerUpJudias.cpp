/*
 * Hands the hero over to his own fart flight, pays the points and removes the beans.
 */
#include "actors/PowerUpJudias.h"

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

void PowerUpJudias::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("timeFlying", &PowerUpJudias::timeFlying)("fartForce", &PowerUpJudias::fartForce);
}

void PowerUpJudias::DoAction(engine::GameObject* hero) {
  auto* ai = hero ? hero->GetComponent<Hero>() : nullptr;
  // Both the Hero component and a body that can be pushed are needed; otherwise the beans stay,
  // with no sound and no points.
  if (!DynamicBody(hero) || !ai) return;
  if (SoundManager* sm = Sound()) sm->PlayFartFX();
  ai->FliyngOnFarts(timeFlying, fartForce);
  RunScore::Add(350);
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerUpJudias)

}  // namespace zupi

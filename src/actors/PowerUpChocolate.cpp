/*
 * Gives the hero one upward launch when he touches the chocolate, pays the points and removes the
 * pickup.
 */
#include "actors/PowerUpChocolate.h"

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

void PowerUpChocolate::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("jumpForce", &PowerUpChocolate::jumpForce);
}

void PowerUpChocolate::DoAction(engine::GameObject* hero) {
  engine::Rigidbody2D* rb = DynamicBody(hero);
  // With no body to push, nothing is paid and the pickup stays.
  if (!rb) return;
  if (SoundManager* sm = Sound()) sm->PlayChocolatFX();
  // The vertical speed is replaced, not added to: a hero falling at -6 still leaves at jumpForce,
  // and his sideways speed is kept.
  rb->SetVelocity({rb->velocity().x, jumpForce});
  RunScore::Add(250);
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerUpChocolate)

}  // namespace zupi

/*
 * Starts and ends the hero's three pickup states by writing straight into the hero component. Each
 * start method sets the state, then leaves a timed sequence running on the hero that waits out the
 * given seconds and undoes it. The two flights share the animator and push helpers, while the jump
 * only sets a velocity and the immunity flag.
 */
#include "run/HeroFlights.h"

#include "platform/physics/ConstantForce2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "run/AcelerometerInput.h"

namespace zupi {

// Without the constant force component the hero gets no push, yet the caller's flags and timer
// still run. Switching off leaves the old force value in place, merely disabled.
void HeroFlights::SetFlightForce(float force, bool on) {
  auto* cf = m_hero.GetComponent<engine::ConstantForce2D>();
  if (!cf) return;
  if (on) cf->relativeForce = {0, force};
  cf->SetEnabled(on);
}

void HeroFlights::SetFlightAnimation(bool farting, bool mosquito) {
  m_hero.SetAnimBool("isShoting", false);
  m_hero.SetAnimBool("isJumping", true);
  m_hero.SetAnimBool("isFarting", farting);
  m_hero.SetAnimBool("isMosquito", mosquito);
}

void HeroFlights::FliyngOnFarts(float timeFarting, float fartForce) {
  SetFlightAnimation(true, false);
  m_hero.isFarting = true;
  m_hero.StartCoroutine(DisableFlyingOnFarts(timeFarting));
  SetFlightForce(fartForce, true);
  m_hero.m_haveInmunity = true;
}

engine::Task HeroFlights::DisableFlyingOnFarts(float timeFarting) {
  co_await engine::WaitForSeconds{timeFarting};
  m_hero.isFarting = false;
  m_hero.SetAnimBool("isShoting", false);
  m_hero.SetAnimBool("isJumping", false);
  m_hero.SetAnimBool("isFarting", false);
  SetFlightForce(0, false);
  m_hero.m_haveInmunity = false;
}

void HeroFlights::FliyngOnMosquito(float timeMosquito, float mosquitoForce) {
  SetFlightAnimation(false, true);
  m_hero.isMosquito = true;
  m_hero.StartCoroutine(DisableFlyingOnMosquito(timeMosquito));
  SetFlightForce(mosquitoForce, true);
  m_hero.m_haveInmunity = true;
}

engine::Task HeroFlights::DisableFlyingOnMosquito(float mosquitoTime) {
  co_await engine::WaitForSeconds{mosquitoTime};
  m_hero.isMosquito = false;
  m_hero.SetAnimBool("isShoting", false);
  m_hero.SetAnimBool("isJumping", false);
  m_hero.SetAnimBool("isFarting", false);
  m_hero.SetAnimBool("isMosquito", false);
  SetFlightForce(0, false);
  m_hero.m_haveInmunity = false;
}

void HeroFlights::JumpOnColchoneta(float colchonetaImpulseForce) {
  // The velocity is replaced, not added to, so the speed of his fall does not weaken the jump.
  if (m_hero._rb) m_hero._rb->SetVelocity({0, colchonetaImpulseForce});
  m_hero.m_haveInmunity = true;
  m_hero.StartCoroutine(DisableJumpOnColchoneta(1.5f));
}

engine::Task HeroFlights::DisableJumpOnColchoneta(float inmunityTime) {
  co_await engine::WaitForSeconds{inmunityTime};
  m_hero.m_haveInmunity = false;
}

}  // namespace zupi

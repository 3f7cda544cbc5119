// The power-up states a pickup puts the hero in: the bean and the mosquito
// flights (a constant push up for a while) and the trampoline jump, all three
// with immunity from ordinary enemies. They do not stack: each end switches
// off the shared push, immunity and animator flags, whatever started later.
// A part of the hero component; its timed sequences run on the hero.
#pragma once

#include "platform/Coroutine.h"

namespace zupi {

class AcelerometerInput;

class HeroFlights {
 public:
  explicit HeroFlights(AcelerometerInput& hero) : m_hero(hero) {}
  HeroFlights(const HeroFlights&) = delete;
  HeroFlights& operator=(const HeroFlights&) = delete;

  void FliyngOnFarts(float timeFarting, float fartForce);
  void FliyngOnMosquito(float timeMosquito, float mosquitoForce);
  void JumpOnColchoneta(float colchonetaImpulseForce);
  engine::Task DisableFlyingOnFarts(float timeFarting);
  engine::Task DisableFlyingOnMosquito(float mosquitoTime);
  engine::Task DisableJumpOnColchoneta(float inmunityTime);

 private:
  void SetFlightForce(float force, bool on);
  void SetFlightAnimation(bool farting, bool mosquito);

  AcelerometerInput& m_hero;
};

}  // namespace zupi

// The hero as the rest of the run sees him: the few things platforms,
// enemies, power-ups and spawners do to him or ask of him. The hero
// component itself (steering, aiming, shooting, flights, death, continue,
// run report) lives in run/ and implements this face; the folders below
// run/ include only this header.
#pragma once

#include "platform/Component.h"

namespace zupi {

class BaseEnemy;

class Hero : public engine::Component {
 public:
  enum class fallCause {
    enemyCollision = 0,
    bathTubeCollision = 1,
    outOfbounds = 2,
    camera = 3,
    ventilator = 4,
    blackHole = 5
  };

  // Steering (the tilt) is off until the first landing turns it on.
  virtual bool IsSteeringOn() const = 0;
  virtual void SetSteeringOn(bool on) = 0;

  virtual bool HaveInmunity() const = 0;
  virtual bool IsZupiDead() const = 0;
  virtual bool IsFlyingOnMosquito() const = 0;
  // The apex of the climb in world units from the start (adventure marks).
  virtual float GetWorldHeight() const = 0;

  // Death by a cause; a black hole passes itself to draw him in.
  virtual void MakeFall(fallCause cause, BaseEnemy* enemy) = 0;
  // A fan blows him up past the top of the screen.
  virtual void LaunchToCamera() = 0;
  // A hit knocks the hat off (when he wears one).
  virtual void HideHat() = 0;

  // Power-up flights and bounces: the push and how long it lasts.
  virtual void FliyngOnFarts(float timeFarting, float fartForce) = 0;
  virtual void FliyngOnMosquito(float timeMosquito, float mosquitoForce) = 0;
  virtual void JumpOnColchoneta(float colchonetaImpulseForce) = 0;
};

}  // namespace zupi

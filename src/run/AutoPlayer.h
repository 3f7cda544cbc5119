// The demo player (--autoplay): looks at the screen as a player would (where
// Zupi is, where the platforms, enemies and pickups are), tilts towards a
// platform it can reach, prefers ones carrying a pickup, keeps off raised
// spikes and hazards, and taps on enemies in its way to shoot them. It acts
// only through the input layer, like a person would.
#pragma once

#include "platform/Engine.h"

namespace zupi {

class PlatformLogic;

class AutoPlayer : public engine::EngineSystem {
 public:
  void BeginFrame() override;

  // The tilt (in g) to reach a point dx away horizontally on a field that
  // wraps every `fieldWidth` units; exposed for tests.
  static float TiltToward(float dx, float fieldWidth = 3.f);
  // How much a platform is worth landing on, beyond its height: pickups on
  // it add, hazards and raised spikes take away.
  static float PlatformBonus(const PlatformLogic& p);

 private:
  void ShootEnemiesInPath(engine::GameObject* hero);
  static float DangerAbove(engine::World& world, engine::Vector3 target, float targetTop, float apex);
  static float AvoidDangerBelow(engine::World& world, engine::Vector3 hero, float apex, float targetY, float tilt);
  float lastTilt_ = 0;
  float lastTapAt_ = -10;
  bool fingerDown_ = false;
  engine::Vector2 lastTapPos_{};
};

}  // namespace zupi

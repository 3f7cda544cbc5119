// The hero's death: the gate every cause passes (a run ends once), the game
// over with each cause's presentation (stars, the black hole's pull, the
// bath tub, the upside-down fall), and the throw at the screen. Whether a
// death may still be undone by a video is the continue offer's to decide.
// A part of the hero component; its timed sequences run on the hero.
#pragma once

#include "hero/Hero.h"
#include "platform/Coroutine.h"
#include "platform/Object.h"

namespace zupi {

class AcelerometerInput;
class BaseEnemy;

class HeroDeath {
 public:
  using fallCause = Hero::fallCause;

  explicit HeroDeath(AcelerometerInput& hero) : m_hero(hero) {}
  HeroDeath(const HeroDeath&) = delete;
  HeroDeath& operator=(const HeroDeath&) = delete;

  // The only entry for a death; the enemy may be none.
  void MakeFall(fallCause cause, BaseEnemy* enemy);
  void ZupiGameOver(fallCause cause, BaseEnemy* enemy);
  void LaunchToCamera();
  engine::Task ShowEstrellitasOverZupi();
  engine::Task AttractZupi(float time, engine::Ref<BaseEnemy> enemy);

  static const char* CauseName(fallCause c);

 private:
  void DropBubbles();
  // Each cause's presentation; returns the wait before the end of the run.
  float Present(fallCause cause, BaseEnemy* enemy);
  void FallStunned();
  void SuckIntoBlackHole(BaseEnemy* enemy);
  void SplashIntoBathTub();
  void FallUpsideDown();
  static const char* NextScene();

  AcelerometerInput& m_hero;
};

}  // namespace zupi

// The hero's shooting: a fresh tap throws one bone (a Diamantito each), at
// most one every quarter second, aimed either at the lowest enemy in a strip
// above the tapped column (improved aiming) or at the tapped point. A part of
// the hero component; its timed sequences run on the hero.
#pragma once

#include <vector>

#include "platform/Coroutine.h"
#include "platform/Math.h"

namespace engine {
class GameObject;
}

namespace zupi {

class AcelerometerInput;

class HeroShooting {
 public:
  explicit HeroShooting(AcelerometerInput& hero) : m_hero(hero) {}
  HeroShooting(const HeroShooting&) = delete;
  HeroShooting& operator=(const HeroShooting&) = delete;

  void Start() { lastShootTime = 0; }
  // After the tilt step, once a frame.
  void ShootingStep();
  // The lowest enemy whose position lies inside the rectangle (first listed on a tie).
  engine::GameObject* EnemyInLine(const engine::Rect& rect, const std::vector<engine::GameObject*>& enemies) const;
  engine::Task updateAnimShotState();
  void DrawRectangle(const engine::Rect&) const {}

  float lastShootTime = 0;
  float m_timeBetweenShots = 0.25f;
  bool m_isShooting = false;
  engine::Rect m_rect0, m_rect1, m_rect2;

 private:
  bool TapIsOnInterface() const;
  // The point aimed at and the push, by aiming mode; returns the direction code.
  int AimImproved(engine::Vector3 tap, engine::Vector3& aim);
  int AimSimple(engine::Vector3 tap, engine::Vector3& aim);
  engine::GameObject* TargetAbove(float tapX);
  int DirectionCode(float aimedX);
  void Shoot(engine::Vector3 aim);

  AcelerometerInput& m_hero;
};

}  // namespace zupi

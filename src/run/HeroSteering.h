// The hero's steering: the tilt becomes horizontal speed (with a dead zone
// and no inertia), he wraps around the side borders, the animator hears his
// direction, and his apex is kept while he falls. A part of the hero
// component, living and dying with it.
#pragma once

namespace zupi {

class AcelerometerInput;

class HeroSteering {
 public:
  explicit HeroSteering(AcelerometerInput& hero) : m_hero(hero) {}
  HeroSteering(const HeroSteering&) = delete;
  HeroSteering& operator=(const HeroSteering&) = delete;

  void Start();
  // The per-frame tilt step, only while he steers and lives.
  void TiltStep();
  // Without steering he keeps his idle run on the spot.
  void HoldStill();
  void TrackApex();
  void FixedUpdate();

  float dirX = 0;
  float m_lastDirChangeTime = 0;
  float m_sensitivity = 12;

 private:
  void TurnAnimator();
  void WrapAroundBorders();

  AcelerometerInput& m_hero;
};

}  // namespace zupi

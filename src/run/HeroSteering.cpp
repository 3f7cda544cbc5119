#include "run/HeroSteering.h"

#include <cmath>

#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"

namespace zupi {

using engine::Time;
using engine::Vector3;

void HeroSteering::Start() { m_sensitivity = static_cast<float>(ProfsAndPrefs::playerSpeed * 5 + 2); }

void HeroSteering::TiltStep() {
  float raw = engine::Input::acceleration().x * m_sensitivity;
  dirX = std::fabs(raw) < 0.25f ? 0.f : raw;
  TurnAnimator();
  m_hero.SetLabel(m_hero.accelText, "Accel: " + std::to_string(dirX));
  m_hero.SetLabel(m_hero.infoText, std::to_string(RunScore::Points()));
  WrapAroundBorders();
}

// The drawing turns at most every quarter second, and only past a wider
// threshold than the one that moves him, so a wobble does not flicker it.
void HeroSteering::TurnAnimator() {
  float now = Time::time();
  if (now <= m_lastDirChangeTime + 0.25f) return;
  if (dirX < -0.35f) {
    m_hero.SetAnimInt("movementDirection", -1);
    m_lastDirChangeTime = now;
  } else if (dirX > 0.35f) {
    m_hero.SetAnimInt("movementDirection", 1);
    m_lastDirChangeTime = now;
  }
}

void HeroSteering::WrapAroundBorders() {
  engine::Transform& t = m_hero.transform();
  Vector3 p = t.position();
  float border = m_hero.worldBorder;
  if (p.x > border)
    t.SetPosition({-border, p.y, p.z});
  else if (p.x < -border)
    t.SetPosition({border, p.y, p.z});
}

void HeroSteering::HoldStill() {
  m_hero.SetAnimBool("isMoving", true);
  m_hero.SetAnimInt("movementDirection", -1);
}

void HeroSteering::TrackApex() {
  if (!m_hero._rb) return;
  m_hero.isFalling = m_hero._rb->velocity().y < m_hero.fallingThreshold;
  float y = m_hero.transform().position().y;
  if (m_hero.isFalling && y > m_hero.maxY) m_hero.maxY = y;
}

// Every physics step, also once he is dead: the last tilt keeps applying.
void HeroSteering::FixedUpdate() {
  engine::Rigidbody2D* rb = m_hero._rb.get();
  if (!rb) return;
  engine::Vector2 v = rb->velocity();
  if (dirX > 0.3f || dirX < -0.3f) {
    rb->SetVelocity({dirX, v.y});
  } else if (v.x != 0) {
    float x = dirX * 0.5f;
    if (std::fabs(x) < 0.25f) x = 0;
    rb->SetVelocity({x, v.y});
    m_hero.SetAnimBool("isMoving", true);
  }
}

}  // namespace zupi

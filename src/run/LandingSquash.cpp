/*
 * Watches the hero's vertical speed, starts a short squash when it jumps upwards and feeds the
 * elapsed time through ScaleAt into Apply, which deforms body and hat together. m_t holds the
 * seconds since the launch, or -1 when no squash is running.
 */
#include "run/LandingSquash.h"

#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/MotionSettings.h"
#include "run/AcelerometerInput.h"

namespace zupi {

void LandingSquash::Fields(engine::FieldList& f) {
  f("seconds", &LandingSquash::seconds)("depth", &LandingSquash::depth);
}

engine::Vector2 LandingSquash::ScaleAt(float t, float secs, float d) {
  if (t <= 0 || t >= secs) return {1, 1};
  // Flattest at the start, easing back with a little overshoot past round.
  float k = t / secs;
  // Width gains what height loses. With d = 0.2, halfway through a is 0.05 - 0.025 = 0.025, giving
  // (1.025, 0.975); at three quarters it is about -0.014, slightly tall and thin.
  float a = d * (1 - k) * (1 - k) - 0.25f * d * std::sin(3.14159f * k) * k;
  return {1 + a, 1 - a};
}

void LandingSquash::Update() {
  auto* rb = GetComponent<engine::Rigidbody2D>();
  auto* hero = GetComponent<AcelerometerInput>();
  if (!rb) return;
  float vy = rb->velocity().y;
  bool calm = !hero || (!hero->IsZupiDead() && !hero->isFarting && !hero->isMosquito);
  // Death, farting and the mosquito state cancel a running squash and restore the round shape
  // once. Otherwise a launch is a speed of at most 0.5 on the last frame and above 3 on this one,
  // so a hero already rising does not restart it.
  if (!calm) {
    if (m_t >= 0) Apply({1, 1});
    m_t = -1;
  } else if (m_lastVy <= 0.5f && vy > 3.f && MotionSettings::Juice()) {
    m_t = 0;  // a platform just sent him up
  }
  if (m_t >= 0) {
    m_t += engine::Time::deltaTime();
    // ScaleAt returns (1, 1) for -1, so this last Apply also restores the shape.
    if (m_t >= seconds) m_t = -1;
    Apply(ScaleAt(m_t, seconds, depth));
  }
  m_lastVy = vy;
}

void LandingSquash::OnDisable() { Apply({1, 1}); }

void LandingSquash::Apply(engine::Vector2 k) {
  auto* body = GetComponent<engine::SpriteRenderer>();
  if (!body) return;
  engine::Vector3 at = transform().position();
  float feet = -0.5f;  // world units below his position (his picture's bottom edge)
  if (body->sprite) feet = -0.5f * body->sprite->size().y * std::fabs(transform().lossyScale().y);
  body->squash = k;
  body->squashPivot = {0, feet};
  if (engine::GameObject* hat = gameObject()->FindChild("Hat"))
    if (auto* r = hat->GetComponent<engine::SpriteRenderer>()) {
      engine::Vector3 h = hat->transform().position();
      r->squash = k;
      // The pivot is relative to the hat but names the same world point as the body's, his feet.
      // With him at y = 4, feet at -0.5 and the hat at 4.3, it is -0.8; a pivot of the hat's own
      // would let it drift off his head.
      r->squashPivot = {at.x - h.x, at.y + feet - h.y};
    }
}

ZUPI_REGISTER(LandingSquash)

}  // namespace zupi

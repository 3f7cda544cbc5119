#include "run/AutoPlayer.h"

#include <cmath>

#include "level/PlatformLogic.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace zupi {

using engine::Vector3;

float AutoPlayer::TiltToward(float dx, float fieldWidth) {
  // Going round the side may be shorter.
  if (dx > fieldWidth / 2) dx -= fieldWidth;
  if (dx < -fieldWidth / 2) dx += fieldWidth;
  if (std::fabs(dx) < 0.04f) return 0;
  return std::clamp(dx * 1.2f, -1.f, 1.f);
}

void AutoPlayer::BeginFrame() {
  engine::World* world = engine::World::Current();
  if (!world) return;
  engine::GameObject* hero = world->FindWithTag("Player");
  if (!hero) return;
  auto* rb = hero->GetComponent<engine::Rigidbody2D>();
  Vector3 h = hero->transform().position();
  float vy = rb ? rb->velocity().y : 0.f;
  // Highest point this jump reaches (gravity as the scene has it).
  float g = std::fabs(engine::Physics2D::gravity().y) * (rb ? std::max(0.1f, rb->gravityScale) : 1.f);
  float apex = h.y + (vy > 0 ? vy * vy / (2 * g) : 0.f);

  // The best platform: the highest one below the apex that is still above
  // the feet when he gets there; when falling, the nearest one below.
  const PlatformLogic* best = nullptr;
  float bestScore = -1e9f;
  for (PlatformLogic* p : world->FindObjectsOfType<PlatformLogic>()) {
    if (p->thrust == PlatformLogic::jForce::Zero) continue;
    Vector3 pp = p->transform().position();
    float top = pp.y + 0.09f;
    if (top > apex - 0.15f) continue;                 // out of reach this jump
    if (vy <= 0 && top > h.y - 0.2f) continue;        // already passed it on the way down
    if (top < h.y - 3.f) continue;                    // too far below to matter
    float dx = std::fabs(pp.x - h.x);
    dx = std::min(dx, 3.f - dx);
    float score = top * 2.f - dx * 0.6f;
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  }
  float tilt = 0;
  if (best) tilt = TiltToward(best->transform().position().x - h.x);
  // Smooth like a hand on a phone.
  lastTilt_ += (tilt - lastTilt_) * 0.5f;
  engine::Input::SetScriptedAcceleration(lastTilt_);
}

}  // namespace zupi

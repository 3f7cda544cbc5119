#include "run/AutoPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "actors/BaseEnemy.h"
#include "actors/PowerDownVenonScript.h"
#include "actors/PowerUpBase.h"
#include "level/OnOffPlatform.h"
#include "level/PlatformLogic.h"
#include "level/PlatformTwoSides.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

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

  // The best platform: the highest one his feet can still come down onto
  // this jump, in time to get there sideways, with nothing dangerous to
  // fall through on the way.
  const float feet = h.y - 0.24f;
  const float feetApex = apex - 0.24f;
  const float maxSpeed = 10.f;  // a little below the full-tilt speed
  const PlatformLogic* best = nullptr;
  float bestScore = -1e9f;
  for (PlatformLogic* p : world->FindObjectsOfType<PlatformLogic>()) {
    if (p->thrust == PlatformLogic::jForce::Zero) continue;
    if (dynamic_cast<PlatformTwoSides*>(p)) continue;  // its points may rise as he lands
    Vector3 pp = p->transform().position();
    float top = pp.y + 0.09f;
    if (top > feetApex - 0.05f) continue;             // out of reach this jump
    if (vy <= 0 && top > feet - 0.02f) continue;      // already passed it on the way down
    if (top < h.y - 3.f) continue;                    // too far below to matter
    float dx = std::fabs(pp.x - h.x);
    dx = std::min(dx, 3.f - dx);
    float drop = std::max(0.f, feet - top);
    float tDown = (vy + std::sqrt(std::max(0.f, vy * vy + 2 * g * drop))) / g;
    if (dx - 0.4f > maxSpeed * tDown) continue;       // cannot get there in time
    float score = top * 2.f - dx * 0.6f + PlatformBonus(*p) - DangerAbove(*world, pp, top, apex);
    if (score > bestScore) {
      bestScore = score;
      best = p;
    }
  }
  float tilt = 0;
  // He wraps at the side borders, so a platform hanging over an edge is
  // reached inside it.
  if (best) tilt = TiltToward(std::clamp(best->transform().position().x, -1.35f, 1.35f) - h.x);
  tilt = AvoidDangerBelow(*world, h, apex, best ? best->transform().position().y : h.y - 3.f, tilt);
  if (std::getenv("ZUPI_AP_TRACE")) std::fprintf(stderr, "T %.3f h %.2f %.2f vy %.2f apex %.2f best %s %.2f %.2f tilt %.2f\n", engine::Time::time(), h.x, h.y, vy, apex, best ? best->gameObject()->name.c_str() : "-", best ? best->transform().position().x : 0.f, best ? best->transform().position().y : 0.f, tilt);
  // Smooth like a hand on a phone.
  lastTilt_ += (tilt - lastTilt_) * 0.5f;
  engine::Input::SetScriptedAcceleration(lastTilt_);
  ShootEnemiesInPath(hero);
}

float AutoPlayer::DangerAbove(engine::World& world, Vector3 target, float targetTop, float apex) {
  // Coming down onto this platform passes through anything right above it.
  float danger = 0;
  auto consider = [&](Vector3 p, float halfWidth) {
    if (p.y < targetTop + 0.05f || p.y > apex) return;
    float dx = std::fabs(p.x - target.x);
    if (dx < halfWidth + 0.45f) danger += 20.f;
  };
  for (PlatformTwoSides* s : world.FindObjectsOfType<PlatformTwoSides>()) consider(s->transform().position(), 0.45f);
  for (engine::GameObject* e : world.FindGameObjectsWithTag("enemy")) consider(e->transform().position(), 0.25f);
  return danger;
}

float AutoPlayer::AvoidDangerBelow(engine::World& world, Vector3 h, float apex, float targetY, float tilt) {
  // Anything spiked or hostile that he will come down onto before reaching
  // the chosen platform (below the apex, above the target) is in the way:
  // lean off it, as a player dodges what he sees.
  float push = 0;
  auto consider = [&](Vector3 p, float halfWidth) {
    if (p.y > apex - 0.1f || p.y < targetY + 0.05f) return;
    float dx = h.x - p.x;
    float reach = halfWidth + 0.3f;
    if (std::fabs(dx) > reach) return;
    float side = dx >= 0 ? 1.f : -1.f;
    // Nearer in height matters more; so does being right above it.
    float urgency = 1.f - std::clamp(std::fabs(h.y - p.y) / 2.5f, 0.f, 0.8f);
    push += side * urgency * (1.2f - std::fabs(dx) / reach);
  };
  for (PlatformTwoSides* s : world.FindObjectsOfType<PlatformTwoSides>())
    consider(s->transform().position(), 0.45f);
  for (engine::GameObject* e : world.FindGameObjectsWithTag("enemy")) consider(e->transform().position(), 0.25f);
  if (push == 0) return tilt;
  return std::clamp(tilt + push, -1.f, 1.f);
}

float AutoPlayer::PlatformBonus(const PlatformLogic& p) {
  float bonus = 0;
  if (auto* spikes = dynamic_cast<const PlatformTwoSides*>(&p)) bonus -= spikes->IsSpikeOn() ? 8.f : 5.f;  // its points may rise as he lands
  if (auto* onoff = dynamic_cast<const OnOffPlatform*>(&p); onoff && onoff->IsPassable()) bonus -= 6.f;
  for (engine::GameObject* c : p.gameObject()->children()) {
    if (c->GetComponent<BaseEnemy>()) bonus -= 3.f;
    else if (c->GetComponent<PowerDownVenonScript>()) bonus -= 0.5f;
    else if (c->GetComponent<PowerUpBase>()) bonus += 1.2f;
  }
  return bonus;
}

void AutoPlayer::ShootEnemiesInPath(engine::GameObject* hero) {
  if (fingerDown_) {
    // A tap is a touch that lifts on the next frame.
    engine::Input::InjectTouch(engine::TouchPhase::Ended, lastTapPos_);
    fingerDown_ = false;
    return;
  }
  engine::Camera* cam = engine::Camera::main();
  float now = engine::Time::unscaledTime();
  if (!cam || now < lastTapAt_ + 0.35f) return;
  Vector3 h = hero->transform().position();
  engine::World* world = engine::World::Current();
  for (engine::GameObject* e : world->FindGameObjectsWithTag("enemy")) {
    auto* enemy = e->GetComponent<BaseEnemy>();
    if (!enemy || !enemy->m_spriteRenderer || !enemy->m_spriteRenderer->isVisible()) continue;
    Vector3 p = e->transform().position();
    if (p.y < h.y + 0.55f || p.y > h.y + 4.f || std::fabs(p.x - h.x) > 0.9f) continue;
    Vector3 sp = cam->WorldToScreenPoint(p);
    lastTapPos_ = {sp.x, sp.y};
    engine::Input::InjectTouch(engine::TouchPhase::Began, lastTapPos_);
    fingerDown_ = true;
    lastTapAt_ = now;
    return;
  }
}

}  // namespace zupi

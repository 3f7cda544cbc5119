/*
 * Shrinks the hero by his distance from the field's centre: Start measures the radius, each stay
 * contact sets his scale through ScaleAt, and leaving the field restores full size.
 */
#include "actors/AttractorScaller.h"

#include <algorithm>

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"

namespace zupi {

namespace {
Hero* HeroOf(engine::Collider2D* c) { return c && c->gameObject() ? c->gameObject()->GetComponent<Hero>() : nullptr; }
}  // namespace

void AttractorScaller::Start() {
  _collider = GetComponent<engine::CircleCollider2D>();
  // The collider's radius is local, so it is scaled to world units; abs keeps it positive under a
  // mirrored parent.
  _radious = _collider ? _collider->radius * std::abs(transform().lossyScale().x) : 0.f;
}

// With r = 10, d = 4 gives 0.8, d = 1 is held at 0.4, and from d = 5 outward the result is 1.
float AttractorScaller::ScaleAt(float d, float r) {
  if (r <= 0 || d >= r * 0.95f) return 1;
  return std::clamp(2 * d / r, 0.4f, 1.f);
}

void AttractorScaller::OnTriggerEnter2D(engine::Collider2D* other) {
  if (HeroOf(other)) engine::Debug::Log("Zupi entra en el agujero negro");
}

void AttractorScaller::OnTriggerStay2D(engine::Collider2D* other) {
  Hero* hero = HeroOf(other);
  if (!hero || hero->IsZupiDead()) return;
  engine::Vector3 h = hero->transform().position(), c = transform().position();
  float d = engine::Vector2::Distance({h.x, h.y}, {c.x, c.y});
  if (d < _radious * 0.95f) {
    float s = ScaleAt(d, _radious);
    hero->transform().SetLocalScale({s, s, 1});
  }
}

void AttractorScaller::OnTriggerExit2D(engine::Collider2D* other) {
  Hero* hero = HeroOf(other);
  if (!hero) return;
  engine::Debug::Log("Zupi sale del agujero negro");
  if (!hero->IsZupiDead()) hero->transform().SetLocalScale({1, 1, 1});
}

ZUPI_REGISTER(AttractorScaller)

}  // namespace zupi

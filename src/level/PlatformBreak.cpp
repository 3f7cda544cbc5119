/*
 * Replaces the landing bounce of PlatformLogic with a snap and a fall. A landing sets a flag, and
 * from then on the update lowers the platform until the inherited off-screen check hands it back.
 */
#include "level/PlatformBreak.h"

#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void PlatformBreak::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("breakPlatform", &PlatformBreak::breakPlatform);
}

void PlatformBreak::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  auto* hero = o ? o->GetComponent<Hero>() : nullptr;
  auto* rb = o ? o->GetComponent<engine::Rigidbody2D>() : nullptr;
  // A rising hero passes through; a vertical speed of exactly zero still counts as a landing.
  if (!hero || !rb || rb->isKinematic() || rb->velocity().y > 0) return;
  if (auto* r = GetComponent<engine::SpriteRenderer>(); r && breakPlatform) r->sprite = breakPlatform;
  isBroken = true;
  RunScore::Add(200);
}

void PlatformBreak::Update() {
  if (!isBroken) return;
  prePos = transform().position();
  transform().SetPosition({prePos.x, prePos.y - 2.5f * engine::Time::deltaTime(), prePos.z});
}

ZUPI_REGISTER(PlatformBreak)

}  // namespace zupi

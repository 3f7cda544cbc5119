/*
 * Runs a countdown that starts when the platform's sprite first becomes visible, with m_viewAt
 * below 0 meaning "not seen yet". Update passes its clock to Shake and Smoke, which each keep
 * their own time of last change and so run slower than the frame rate.
 */
#include "level/DestructablePlatformAfterTime.h"

#include "level/ObjectPoolManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void DestructablePlatformAfterTime::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("destroyAfter", &DestructablePlatformAfterTime::destroyAfter)("smoke", &DestructablePlatformAfterTime::smoke)(
      "sprites", &DestructablePlatformAfterTime::sprites)("crackedSprite",
                                                          &DestructablePlatformAfterTime::crackedSprite);
}

void DestructablePlatformAfterTime::Update() {
  float now = engine::Time::time();
  auto* r = GetComponent<engine::SpriteRenderer>();
  if (m_viewAt < 0) {
    // Without a renderer the countdown never starts.
    if (!r || !r->isVisible()) return;
    m_viewAt = now;
    m_initialPos = transform().position();
    if (crackedSprite) r->sprite = crackedSprite;
  }
  float life = static_cast<float>(destroyAfter);
  // With destroyAfter 2 it shakes until 1.8 s, holds still until 2 s and is then removed. Halfway,
  // at 0.9 s, t is 0.5 and the alpha 0.775. A life of 0 skips this block and its division.
  if (now - m_viewAt < 0.9f * life) {
    // It pales as it crumbles, to read as "about to go".
    float t = (now - m_viewAt) / (0.9f * life);
    if (r) r->color = engine::Color(1, 1, 1, 1 - 0.45f * t);
    Shake(now);
    Smoke(now);
  }
  if (now > m_viewAt + life) {
    if (smoke) smoke->SetEnabled(false);
    changeSpriteAt = 0;
    if (ObjectPoolManager::SharedInstance)
      ObjectPoolManager::SharedInstance->DisablePooleableObject(this);
    else
      engine::Destroy(gameObject());
  }
}

void DestructablePlatformAfterTime::Shake(float now) {
  if (now <= m_lastShakeTime + 0.05f) return;
  float o = Random::Range(-0.04f, 0.04f);
  bool onX = Random::Range(0.f, 1.f) > 0.5f;
  // Offset from the stored start position, not the current one, so the jolts do not add up to a
  // drift.
  m_shakePos = m_initialPos + (onX ? engine::Vector3{o, 0, 0} : engine::Vector3{0, o, 0});
  transform().SetPosition(m_shakePos);
  m_lastShakeTime = now;
}

void DestructablePlatformAfterTime::Smoke(float now) {
  if (!smoke) return;
  if (!smoke->enabled()) {
    smoke->SetEnabled(true);
    // The sprite already set on the renderer stays for one interval before random ones replace it.
    changeSpriteAt = now + timeInterFramesSmoke;
  }
  if (changeSpriteAt < now && !sprites.empty()) {
    smoke->transform().SetLocalPosition({Random::Range(-0.25f, 0.25f), Random::Range(-0.1f, 0.01f), 0});
    smoke->sprite = sprites[static_cast<size_t>(Random::Range(0, static_cast<int>(sprites.size())))];
    changeSpriteAt = now + timeInterFramesSmoke;
  }
}

ZUPI_REGISTER(DestructablePlatformAfterTime)

}  // namespace zupi

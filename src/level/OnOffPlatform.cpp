/*
 * Runs a fade-out, gap and fade-in cycle off the game clock. Each fade and collider stage is
 * measured from m_lastOffTime, so no stage is stored: an update works out afresh how far the cycle
 * has come, and its end moves that time on. Landing and the return to the pool are inherited from
 * PlatformLogic.
 */
#include "level/OnOffPlatform.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Color;
using engine::Time;

void OnOffPlatform::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("ChangeStateAfter", &OnOffPlatform::ChangeStateAfter)("TimeOff", &OnOffPlatform::TimeOff)(
      "contourPlatform", &OnOffPlatform::contourPlatform);
}

void OnOffPlatform::Start() {
  timeGap = engine::Random::Range(0.f, 0.5f);
  PlatformLogic::Start();
  m_sprRenderer = GetComponent<engine::SpriteRenderer>();
  OnSprite = m_sprRenderer ? m_sprRenderer->sprite : nullptr;
  m_lastOffTime = Time::time() + timeGap;
  NextTimeFlipX = Time::time() + flipXEachTime;
}

void OnOffPlatform::Update() {
  float now = Time::time();
  float T = m_lastOffTime, C = static_cast<float>(ChangeStateAfter), F = TimeOff;
  if (now > NextTimeFlipX) {
    if (contourPlatform)
      if (auto* r = contourPlatform->GetComponent<engine::SpriteRenderer>()) r->flipX = !r->flipX;
    NextTimeFlipX = now + flipXEachTime;
  }
  // With C = 2 and F = 0.2, fading out starts at T + 1.5, the collider goes off after T + 2 and is
  // back after T + 2.4, and the sprite fades in from T + 2.6 to T + 2.8.
  if (now <= T + 0.75f * C) return;
  auto fraction = [now](float a, float b) { return engine::Mathf::InverseLerp(a, b, now); };
  if (m_sprRenderer)
    m_sprRenderer->color = Color::Lerp(Color::White(), Color::Clear(), fraction(T + 0.75f * C, T + 1.1f * C));
  if (now <= T + C) return;
  auto* edge = GetComponent<engine::Collider2D>();
  if (edge) edge->SetEnabled(false);
  if (now <= T + C + 2 * F) return;
  if (edge) edge->SetEnabled(true);
  if (now <= T + C + 3 * F) return;
  // Replaces the clear colour that the fade-out above has set in this same call.
  if (m_sprRenderer)
    m_sprRenderer->color = Color::Lerp(Color::Clear(), Color::White(), fraction(T + C + 3 * F, T + C + 4 * F));
  if (now <= T + C + 4 * F) return;
  m_lastOffTime = now + timeGap;
}

bool OnOffPlatform::IsPassable() const {
  auto* edge = GetComponent<engine::Collider2D>();
  return edge && !edge->enabled();
}

ZUPI_REGISTER(OnOffPlatform)

}  // namespace zupi

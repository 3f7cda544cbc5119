/*
 * Runs a timed darkening of the screen around the hero. ActiveQuads is the switch: it shows or
 * hides the pieces, moves the end time m_ActiveUntil and starts FadeIn, a coroutine that raises
 * the opacity while Update moves the overlay with the hero and turns it off at the end time.
 * FadeIn, Update and ActiveQuads share m_currentAlphaColor, so a change to one fade can affect the
 * others.
 */
#include "actors/VenonOverlay.h"

#include <algorithm>

#include "hero/Hero.h"
#include "hero/RunCamera.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Color;
using engine::Time;

void VenonOverlay::Fields(engine::FieldList& f) { f("VenonQuads", &VenonOverlay::VenonQuads); }

VenonOverlay* VenonOverlay::OnMainCamera() {
  engine::Camera* cam = engine::Camera::main();
  RunCamera* cf = cam ? cam->GetComponent<RunCamera>() : nullptr;
  if (!cf || !cf->venonPowerDownOverlay) return nullptr;
  return cf->venonPowerDownOverlay->GetComponent<VenonOverlay>();
}

void VenonOverlay::Awake() {
  engine::Camera* cam = engine::Camera::main();
  if (RunCamera* cf = cam ? cam->GetComponent<RunCamera>() : nullptr; cf && !cf->venonPowerDownOverlay)
    cf->venonPowerDownOverlay = gameObject();
}

void VenonOverlay::OnEnable() {
  m_playerGO = engine::FindWithTag("Player");
  m_playerScript = m_playerGO ? m_playerGO->GetComponent<Hero>() : nullptr;
  m_rotVector = {0, 0, m_playerGO ? m_playerGO->transform().rotation() : 0.f};
  m_cam = engine::Camera::main();
  // The tint is copied before ActiveQuads paints the pieces fully transparent.
  if (!VenonQuads.empty() && VenonQuads[0]) m_originalAlphaColor = m_currentAlphaColor = VenonQuads[0]->color;
  ActiveQuads(false, -1000);
  m_ActiveUntil = 0;
}

void VenonOverlay::PaintAll(Color c) {
  for (auto& q : VenonQuads)
    if (q) q->color = c;
}

void VenonOverlay::ActiveQuads(bool act, float timeActive) {
  m_isActive = act;
  if (act) {
    StartCoroutine(FadeIn());
  } else {
    m_currentAlphaColor.a = 0;
    PaintAll(m_currentAlphaColor);
  }
  // Time adds up: at 10 s with the end at 13, five more seconds give 18. An end already past is
  // first raised to the present, so idle time is not deducted.
  m_ActiveUntil = std::max(m_ActiveUntil, Time::time()) + timeActive;
  for (auto& q : VenonQuads) {
    if (!q) continue;
    q->gameObject()->SetActive(m_isActive);
    if (m_isActive) q->color = m_originalAlphaColor;
  }
}

engine::Task VenonOverlay::FadeIn() {
  m_currentAlphaColor.a = 0;
  size_t middle = VenonQuads.size() / 2;
  while (m_currentAlphaColor.a < 1.1f) {
    m_currentAlphaColor.a += Time::deltaTime();
    for (size_t i = 0; i < VenonQuads.size(); ++i) {
      if (!VenonQuads[i]) continue;
      // Integer division picks the middle: of 9 pieces, index 4 keeps the tint and the others are
      // black.
      Color c = i == middle ? m_currentAlphaColor : Color(0, 0, 0, 1);
      c.a = m_currentAlphaColor.a;
      VenonQuads[i]->color = c;
    }
    co_await engine::WaitForEndOfFrame{};
  }
}

void VenonOverlay::Update() {
  float now = Time::time();
  if (!m_isActive || now >= m_ActiveUntil) {
    if (m_isActive || m_ActiveUntil < now) ActiveQuads(false, 0);
    return;
  }
  // A hero below the bottom edge is treated like a dead one: the overlay stays where it is and
  // fades at 2 per second, before its time is up.
  bool heroOnScreen = m_playerGO && m_cam && m_cam->WorldToScreenPoint(m_playerGO->transform().position()).y > 0;
  bool alive = m_playerScript && !m_playerScript->IsZupiDead();
  float dt = Time::deltaTime();
  if (heroOnScreen && alive) {
    FollowHero();
    if (m_ActiveUntil - now < 1 && !VenonQuads.empty() && VenonQuads[0]) {
      // The last second: every piece takes the first piece's colour as it fades.
      m_currentAlphaColor = VenonQuads[0]->color;
      if (m_currentAlphaColor.a > 0) {
        Color c = m_currentAlphaColor;
        // From an opacity of 1.1, where FadeIn stops, this rate reaches zero in one second.
        c.a -= dt * 1.1f;
        PaintAll(c);
      }
    }
  } else if (m_currentAlphaColor.a > 0) {
    m_currentAlphaColor.a -= 2 * dt;
    for (auto& q : VenonQuads)
      if (q) q->color.a = m_currentAlphaColor.a;
  }
}

void VenonOverlay::FollowHero() {
  engine::Vector3 h = m_playerGO->transform().position();
  transform().SetPosition({h.x, h.y, transform().position().z});
  m_rotVector.z = Time::deltaTime() * 35;
  transform().SetRotation(transform().rotation() + m_rotVector.z);
}

ZUPI_REGISTER(VenonOverlay)

}  // namespace zupi

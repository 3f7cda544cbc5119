/*
 * Plays the hero's flight at the viewer as one chain: Start launches FlyAtViewer, which grows this
 * object and calls ShowCristal, which reveals the glass and starts EndShow, which waits and calls
 * GoToMenu. The last step hands over to the hero's goToScene, so the usual end of a run follows.
 * The glass renderer's enabled flag is shared state: it also tells whether the glass was already
 * shown.
 */
#include "run/ZupiDieToScreen.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "run/AcelerometerInput.h"
#include "run/HeroDeath.h"

namespace zupi {

void ZupiDieToScreen::Fields(engine::FieldList& f) {
  f("cristalSoundClip", &ZupiDieToScreen::cristalSoundClip)("flyTime", &ZupiDieToScreen::flyTime);
}

void ZupiDieToScreen::Start() {
  engine::GameObject* glass = engine::Find("/Main Camera/CristalRoto");
  if (!glass) return;
  m_cristalGO = glass;
  m_CristalRenderer = glass->GetComponent<engine::SpriteRenderer>();
  m_thePlayerGO = gameObject()->parent();
  // Must come before the flight: ShowCristal returns at once if it finds the renderer enabled.
  SpriteRendererCristalEnabled(false);
  // The child wakes when the hero is launched: he flies at the viewer. The
  // run ends here although the hero is never marked dead: note the cause
  // with the other deaths.
  AcelerometerInput::deathLog.push_back(HeroDeath::CauseName(AcelerometerInput::fallCause::ventilator));
  StartCoroutine(FlyAtViewer());
}

engine::Task ZupiDieToScreen::FlyAtViewer() {
  float t = 0;
  while (t < flyTime) {
    t += engine::Time::deltaTime();
    // The clamp makes the last step end at exactly k = 1, a scale of 1.8, however long the frame
    // was. Halfway the scale is only 0.75, so the growth speeds up.
    float k = std::min(1.f, t / flyTime);
    float s = 0.4f + 1.4f * k * k;
    transform().SetLocalScale({s, s, 1});
    co_await engine::NextFrame{};
  }
  ShowCristal();
}

void ZupiDieToScreen::SpriteRendererCristalEnabled(bool on) {
  if (m_CristalRenderer) m_CristalRenderer->SetEnabled(on);
  if (!m_cristalGO) return;
  for (engine::GameObject* c : m_cristalGO->children())
    if (auto* r = c->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(on);
}

void ZupiDieToScreen::ShowCristal() {
  // A second call while the glass shows stops here, so only one EndShow runs.
  if (!m_cristalGO || !m_CristalRenderer || m_CristalRenderer->enabled()) return;
  if (auto* sm = SoundManager::OnMainCamera()) sm->PlayAudioClip(cristalSoundClip);
  if (engine::GameObject* hero = engine::FindWithTag("Player")) {
    engine::Vector3 p = hero->transform().position();
    engine::Vector3 g = m_cristalGO->transform().position();
    // Only x and y follow the hero; the glass keeps its own depth.
    m_cristalGO->transform().SetPosition({p.x, p.y, g.z});
  }
  SpriteRendererCristalEnabled(true);
  StartCoroutine(EndShow(2));
  engine::Handheld::Vibrate();
}

engine::Task ZupiDieToScreen::EndShow(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  GoToMenu();
}

void ZupiDieToScreen::GoToMenu() {
  engine::Debug::Log("Salimos tras mostrar cristal roto");
  if (auto* r = GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);
  if (m_thePlayerGO)
    if (auto* hero = m_thePlayerGO->GetComponent<AcelerometerInput>()) hero->goToScene("MainMenu", 0.5f);
}

ZUPI_REGISTER(ZupiDieToScreen)

}  // namespace zupi

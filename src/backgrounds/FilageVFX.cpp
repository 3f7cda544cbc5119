/*
 * Runs the overlay from one flag: ShowFilage starts a coroutine that only raises it after the
 * wait, and Update steps the picture while it is up. The renderer is switched on by the first
 * step, not by ShowFilage, so nothing shows during the wait.
 */
#include "backgrounds/FilageVFX.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void FilageVFX::Fields(engine::FieldList& f) { f("spriteImages", &FilageVFX::spriteImages); }

void FilageVFX::Awake() {
  // The glass may sit on this object or on a child of it.
  m_spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
  m_isFilageActive = false;
  SetRendererShown(false);
}

void FilageVFX::SetRendererShown(bool shown) {
  if (!m_spriteRenderer) return;
  m_spriteRenderer->SetEnabled(shown);
  if (shown) m_spriteRenderer->color.a = 1;
}

void FilageVFX::ShowFilage(float time) {
  ChageGroupElementsVisibility(true);
  StartCoroutine(LaunchFilages(time));
}

engine::Task FilageVFX::LaunchFilages(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  m_isFilageActive = true;
}

void FilageVFX::HideFilage() {
  // Ends a wait still running, which would otherwise raise the flag after the hide and start the
  // flicker again.
  StopAllCoroutines();
  SetRendererShown(false);
  m_isFilageActive = false;
}

void FilageVFX::Update() {
  float now = engine::Time::time();
  // At 60 frames a second, 0.03 s means a step on every second frame: 0.017 is too early, 0.033 is
  // enough.
  if (!m_isFilageActive || now <= m_lastChangeTime + m_speed) return;
  m_lastChangeTime = now;
  ShowNextFrame();
}

void FilageVFX::ShowNextFrame() {
  SetRendererShown(true);
  if (!spriteImages.empty() && m_spriteRenderer) {
    // Advances before use and wraps: with 4 images, index 3 is followed by 0.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int>(spriteImages.size());
    m_spriteRenderer->sprite = spriteImages[m_currentIndex];
  }
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Vector3 c = cam->transform().position();
  // Jitters around the camera's present position, so the shakes do not add up and the overlay
  // follows the view.
  transform().SetPosition({c.x + Random::Range(-0.25f, 0.25f), c.y + Random::Range(-0.35f, 0.35f), 10});
}

void FilageVFX::ChageGroupElementsVisibility(bool show) {
  for (const std::string& tag : FilageGroupTags())
    for (engine::GameObject* o : engine::FindGameObjectsWithTag(tag)) o->SetActive(show);
}

ZUPI_REGISTER(FilageVFX)

}  // namespace zupi

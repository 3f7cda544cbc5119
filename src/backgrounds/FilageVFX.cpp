#include "backgrounds/FilageVFX.h"

#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void FilageVFX::Start() {
  if (!m_shown) SetAlpha(0);
}

void FilageVFX::SetAlpha(float a) {
  for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    r->color.a = a;
    r->SetEnabled(a > 0);
  }
}

void FilageVFX::ShowFilage(float delay) {
  m_shown = true;
  StopAllCoroutines();
  StartCoroutine(FadeIn(delay));
}

void FilageVFX::HideFilage() {
  m_shown = false;
  StopAllCoroutines();
  SetAlpha(0);
}

engine::Task FilageVFX::FadeIn(float delay) {
  if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
  float t = 0;
  while (t < fadeTime) {
    t += engine::Time::unscaledDeltaTime();
    SetAlpha(std::min(1.f, t / fadeTime));
    co_await engine::NextFrame{};
  }
  SetAlpha(1);
}

ZUPI_REGISTER(FilageVFX)

}  // namespace zupi

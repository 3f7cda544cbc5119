/*
 * Ages the shared ScreenShake state once per Update and, while it has strength, copies the picture
 * shifted by the current offset. The renderer registration follows enable and disable, and
 * effectActive decides whether there is anything to draw.
 */
#include "backgrounds/ScreenShakeEffect.h"

#include <SDL.h>

#include <cmath>

#include "platform/Time.h"
#include "platform/render/ScreenShake.h"
#include "profile/MotionSettings.h"

namespace zupi {

void ScreenShakeEffect::OnEnable() {
  engine::ScreenShake::Reset();  // nothing carried over from another scene
  m_registeredWith = engine::Renderer::Current();
  if (m_registeredWith) m_registeredWith->AddImageEffect(this);
}

void ScreenShakeEffect::OnDisable() {
  if (m_registeredWith && m_registeredWith == engine::Renderer::Current()) m_registeredWith->RemoveImageEffect(this);
  m_registeredWith = nullptr;
}

// Runs whatever the motion option says, so the shake goes on ageing even when it is not drawn.
void ScreenShakeEffect::Update() { engine::ScreenShake::Advance(engine::Time::deltaTime()); }

bool ScreenShakeEffect::effectActive() const {
  return isActiveAndEnabled() && engine::ScreenShake::strength() > 0 && MotionSettings::Juice();
}

void ScreenShakeEffect::RenderImage(engine::Renderer& renderer, SDL_Texture* source) {
  int w = 0, h = 0;
  SDL_QueryTexture(source, nullptr, nullptr, &w, &h);
  float k = static_cast<float>(w) / 540.f;  // reference pixels to these
  engine::Vector2 o = engine::ScreenShake::Offset(engine::Time::time());
  float margin = engine::ScreenShake::kMaxPixels * k;
  // The picture grows by the largest offset on each side, so a shift within that limit uncovers no
  // edge. At a width of 1080, k is 2 and an offset of 3 moves it 6 pixels. SDL's y grows downward,
  // hence the minus.
  SDL_FRect dst{o.x * k - margin, -o.y * k - margin, w + 2 * margin, h + 2 * margin};
  // The copy replaces what is on the target instead of mixing with it by alpha.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  renderer.CopyStretched(source, dst);
}

ZUPI_REGISTER(ScreenShakeEffect)

}  // namespace zupi

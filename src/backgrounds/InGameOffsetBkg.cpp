/*
 * Scrolls and tints the sky from two heights: the camera's sets the texture offset, the hero's the
 * day-to-night phase. Each Update scrolls first, then looks up the hero and the night range, and
 * leaves the phase alone if either is missing. The phase depends on where the hero is now, but the
 * amount of blend or fade comes from the highest point kept in `m_growingPlayerHeight`.
 */
#include "backgrounds/InGameOffsetBkg.h"

#include <algorithm>

#include "backgrounds/BkgFloatingLandSpawner.h"
#include "backgrounds/BkgObjectSpawner.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererComponent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using engine::Mathf::InverseLerp;

void InGameOffsetBkg::Fields(engine::FieldList& f) {
  f("SpaceBackgroundPlane", &InGameOffsetBkg::SpaceBackgroundPlane)(
      "floatingSpawner", &InGameOffsetBkg::floatingSpawner)("bkgObjectSpawner", &InGameOffsetBkg::bkgObjectSpawner)(
      "parallaxValue", &InGameOffsetBkg::parallaxValue);
}

void InGameOffsetBkg::Awake() {
  m_camera = engine::Camera::main();
  auto* r = GetComponent<engine::RendererComponent>();
  bkgMaterial = r ? &r->material() : nullptr;
  // The sky material is made with this shader; the renderer draws it by name.
  shader = "Zentrik/reference";
  player = engine::FindWithTag("Player");
  if (SpaceBackgroundPlane) SpaceBackgroundPlane->SetActive(false);
  bkgColor = engine::Color::White();
}

void InGameOffsetBkg::Start() { calculateOffsetFromCameraPos(); }

void InGameOffsetBkg::calculateOffsetFromCameraPos() {
  if (!m_camera) m_camera = engine::Camera::main();
  if (!m_camera || !bkgMaterial) return;
  // With the default 10, a camera at height 25 gives an offset of 2.5; the horizontal offset is
  // kept as it was.
  m_YOffset = m_camera->transform().position().y / parallaxValue;
  bkgMaterial->SetMainTextureOffset({bkgMaterial->mainTextureOffset().x, m_YOffset});
}

void InGameOffsetBkg::Update() {
  calculateOffsetFromCameraPos();
  if (!player) player = engine::FindWithTag("Player");
  if (!player) return;
  float begin = static_cast<float>(ProfsAndPrefs::sky_BeginNightMeters);
  float end = static_cast<float>(ProfsAndPrefs::sky_EndNightMeters);
  // No night range yet (the title data has not come in): a day sky.
  if (end <= begin) return;
  FollowHeight(player->transform().position().y, begin, end);
}

void InGameOffsetBkg::FollowHeight(float h, float begin, float end) {
  if (h <= begin) return;
  m_growingPlayerHeight = std::max(m_growingPlayerHeight, h);
  if (h <= end) {
    // With a night from 100 to 200, a hero who reached 180 and fell to 150 still gets 0.8, not
    // 0.5.
    m_mix = InverseLerp(begin, end, m_growingPlayerHeight);
    if (bkgMaterial) bkgMaterial->SetFloat("_MixValue", m_mix);
    return;
  }
  // The plane's own active flag makes this happen once; OpenOntoSpace relies on this null check.
  if (SpaceBackgroundPlane && !SpaceBackgroundPlane->activeSelf()) OpenOntoSpace();
  FadeOut(end);
}

void InGameOffsetBkg::OpenOntoSpace() {
  SpaceBackgroundPlane->SetActive(true);
  if (floatingSpawner) floatingSpawner->DoNotSpawnMore();
  if (bkgObjectSpawner) bkgObjectSpawner->StopSpawning();
}

void InGameOffsetBkg::FadeOut(float end) {
  // Fully faded is final: the peak never drops, so there is nothing left to update.
  if (bkgColor.a <= 0) return;
  // Past the night's end the blend is complete, even after a quick climb.
  m_mix = 1;
  if (bkgMaterial) bkgMaterial->SetFloat("_MixValue", m_mix);
  // With end = 200 the fade runs from 300 to 400: a peak of 350 gives 0.5. Colour and alpha drop
  // together.
  float f = 1 - InverseLerp(1.5f * end, 2 * end, m_growingPlayerHeight);
  bkgColor = {f, f, f, f};
  if (bkgMaterial) bkgMaterial->SetColor("_Color", bkgColor);
}

ZUPI_REGISTER(InGameOffsetBkg)

}  // namespace zupi

/*
 * Lifts a run's camera with the hero and decides when he is lost below the view. Update has two
 * modes: normally it raises the camera to his height, and once he is declared lost it chases him
 * down for a short time. Start supplies the height and time that Update compares against. The
 * death goes out through the hero's MakeFall, and ZupiRevive brings back the first mode.
 */
#include "run/CameraFollow.h"

#include "audio/SoundManager.h"
#include "backgrounds/FilageVFX.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "run/AcelerometerInput.h"

namespace zupi {

using engine::Time;
using engine::Vector3;

void CameraFollow::Fields(engine::FieldList& f) {
  f("target", &CameraFollow::target)("filageSpriteLayer", &CameraFollow::filageSpriteLayer)(
      "venonPowerDownOverlay", &CameraFollow::venonPowerDownOverlay);
}

void CameraFollow::Start() {
  player = target ? target->GetComponent<AcelerometerInput>() : nullptr;
  m_playerGameObject = target.get();
  cam = GetComponent<engine::Camera>();
  m_ZupiHasFallOutsideDown = false;
  m_StartYPos = transform().position().y;
  m_startTime = Time::time();
  m_followZupi = true;
}

void CameraFollow::Update() {
  if (!m_followZupi || !target) return;
  Vector3 own = transform().position();
  Vector3 hero = target->transform().position();
  if (m_ZupiHasFallOutsideDown) {
    if (m_startFallingTime < 0) m_startFallingTime = Time::time();
    if (Time::time() >= m_startFallingTime + m_fallingFollowDurig) return;
    // A fresh downward velocity every frame: the chase never settles.
    Vector3 velocity{0, -20, 0};
    Vector3 smoothed = engine::SmoothDamp(own, hero, velocity, 0.05f, Time::deltaTime());
    transform().SetPosition({0, smoothed.y, own.z});
    return;
  }
  if (!cam) return;
  Vector3 screen = cam->WorldToScreenPoint(hero);
  float screenHeight = static_cast<float>(cam->pixelHeight());
  // Snaps up without smoothing: with the camera at 4 and the hero at 5 it goes to 5, and when he
  // drops to 3 it stays there. The early return also skips the fall test below.
  if (hero.y > own.y && hero.y > m_StartYPos) {
    transform().SetPosition({0, hero.y, own.z});
    return;
  }
  auto* r = target->GetComponent<engine::SpriteRenderer>();
  bool visible = r && r->isVisible();
  // Not while his death is being decided: that ends in a death of its own or a continue.
  if (screenHeight > 0 && screen.y / screenHeight < 0.25f && player && player->isFalling && !visible &&
      !player->Offer().m_MakeFallCalled && Time::time() > m_startTime + 0.5f) {
    engine::Debug::Log("*************La camara mata a Zupi**********");
    // Set before the death is reported, so that the next Update takes the chase branch and does
    // not call MakeFall again.
    m_ZupiHasFallOutsideDown = true;
    if (auto* sm = GetComponent<SoundManager>()) sm->PlayZupiFall();
    player->MakeFall(AcelerometerInput::fallCause::camera, nullptr);
  }
}

ZUPI_REGISTER(CameraFollow)

}  // namespace zupi

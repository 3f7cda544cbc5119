#include "run/AcelerometerInput.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "backgrounds/SpriteTrailRenderer.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "run/CameraFollow.h"
#include "run/EstrellitasDead.h"
#include "run/GameHUD.h"
#include "run/HatDisplacement.h"

namespace zupi {

using engine::Debug::Log;

void AcelerometerInput::Fields(engine::FieldList& f) {
  f("isMenu", &AcelerometerInput::isMenu)("acelerometerActive", &AcelerometerInput::acelerometerActive)(
      "accelText", &AcelerometerInput::accelText)("infoText", &AcelerometerInput::infoText)(
      "bullet0", &AcelerometerInput::bullet0)("fallingThreshold", &AcelerometerInput::fallingThreshold)(
      "animator", &AcelerometerInput::animator)("estrellitasAnim", &AcelerometerInput::estrellitasAnim)(
      "InmunityDailyAdsInstant", &AcelerometerInput::InmunityDailyAdsInstant)(
      "bathTubeSound", &AcelerometerInput::bathTubeSound)("HatGameObject", &AcelerometerInput::HatGameObject);
}

// ---- lifecycle -------------------------------------------------------------------

void AcelerometerInput::OnEnable() {
  GameHUD::OnModalWindowContinue.Remove(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowContinue.Add(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowNoContinue.Remove(this, &AcelerometerInput::ContinueWhitoutAds);
  GameHUD::OnModalWindowNoContinue.Add(this, &AcelerometerInput::ContinueWhitoutAds);
  inmunityEffect = GetComponent<SpriteTrailRenderer>();
  m_offer.m_MakeFallCalled = false;
}

void AcelerometerInput::OnDisable() {
  GameHUD::OnModalWindowContinue.Remove(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowNoContinue.Remove(this, &AcelerometerInput::ContinueWhitoutAds);
}

void AcelerometerInput::Start() {
  m_end.Start();
  _rb = GetComponent<engine::Rigidbody2D>();
  if (_rb) _rb->simulated = true;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
  m_sRenderer = GetComponent<engine::SpriteRenderer>();
  if (m_sRenderer) m_sRenderer->SetEnabled(true);
  m_shooting.Start();
  m_haveInmunity = false;
  RunScore::Start();
  m_ZupiDie = false;
  m_steering.Start();
  if (engine::GameObject* hud = engine::FindWithTag("GameCanvasHud")) m_gameHud = hud->GetComponent<GameHUD>();
  m_camera = engine::Camera::main();
  animationAndFrame = AnimFrame{};
  // The thrown bone, unless the scene gives the hero another bullet.
  if (!bullet0) bullet0 = engine::Resources::Load("Bullet");
}

void AcelerometerInput::Update() {
  if (isMenu || !acelerometerActive) {
    m_steering.HoldStill();
  } else if (!m_ZupiDie) {
    m_steering.TiltStep();
    m_shooting.ShootingStep();
  }
  m_steering.TrackApex();
  TrackAnimation();
  if (inmunityEffect) inmunityEffect->SetEnabled(m_haveInmunity);
}

void AcelerometerInput::FixedUpdate() { m_steering.FixedUpdate(); }

// The clip on layer 0 and its frame, which the hat overlay follows.
void AcelerometerInput::TrackAnimation() {
  if (!animator) return;
  std::vector<engine::AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo(0);
  if (clips.empty() || !clips[0].clip) return;
  const engine::AnimationClip* clip = clips[0].clip;
  animationAndFrame.animName = clip->name();
  float frames = clip->length() * clip->frameRate();
  float f = animator->GetCurrentAnimatorStateInfo(0).normalizedTime * frames;
  animationAndFrame.frameNumber = frames > 0 ? static_cast<int32_t>(std::fmod(f, frames)) : 0;
}

// ---- what the parts share ----------------------------------------------------------

void AcelerometerInput::SetAnimBool(const char* name, bool v) {
  if (animator) animator->SetBool(name, v);
}

void AcelerometerInput::SetAnimInt(const char* name, int v) {
  if (animator) animator->SetInteger(name, v);
}

void AcelerometerInput::SetLabel(const engine::Ref<engine::GameObject>& label, const std::string& text) {
  if (!label) return;
  if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
}

float AcelerometerInput::GetWorldHeight() const { return transform().position().y; }

HatDisplacement* AcelerometerInput::GetHatInterface() const { return HatGameObject.get(); }

void AcelerometerInput::HideHat() {
  if (HatDisplacement* hat = GetHatInterface()) hat->HideHat();
}

SoundManager* AcelerometerInput::Sound() const {
  return m_camera ? m_camera->GetComponent<SoundManager>() : SoundManager::OnMainCamera();
}

CameraFollow* AcelerometerInput::Follow() const {
  engine::Camera* cam = m_camera ? m_camera.get() : engine::Camera::main();
  return cam ? cam->GetComponent<CameraFollow>() : nullptr;
}

// ---- the ad network ------------------------------------------------------------------

void AcelerometerInput::OnAdLoaded(const std::string&) { m_offer.AdLoaded(); }
void AcelerometerInput::OnAdFailedToLoad(const std::string& unit, const std::string& error,
                                         const std::string& message) {
  m_offer.AdFailedToLoad(unit, error, message);
}
void AcelerometerInput::OnAdShowStart(const std::string& unit) {
  Log("Ad show start " + unit);
  m_offer.AdShowStart();
}
void AcelerometerInput::OnAdShowClick(const std::string& unit) { Log("Ad clicked " + unit); }
void AcelerometerInput::OnAdShowComplete(const std::string&, engine::ShowCompletionState) { m_offer.AdShowComplete(); }
void AcelerometerInput::OnAdShowFailure(const std::string& unit, const std::string& error, const std::string& message) {
  m_offer.AdShowFailure(unit, error, message);
}

ZUPI_REGISTER(AcelerometerInput)

}  // namespace zupi

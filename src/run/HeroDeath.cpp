/*
 * Takes a death from its cause to the end of the run. MakeFall hands the cause to the continue
 * offer; ZupiGameOver freezes the hero's body, marks him dead, plays what fits the cause and
 * starts the return to a menu scene. All state lives on the hero, and most timed sequences run as
 * his coroutines, so they share his body, his renderer and the global time scale.
 */
#include "run/HeroDeath.h"

#include <algorithm>

#include "actors/BaseEnemy.h"
#include "audio/SoundManager.h"
#include "backgrounds/FilageVFX.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/EstrellitasDead.h"
#include "run/GameHUD.h"
#include "run/GameModeController.h"

namespace zupi {

using engine::Time;
using engine::Vector3;

const char* HeroDeath::CauseName(fallCause c) {
  switch (c) {
    case fallCause::enemyCollision:
      return "enemyCollision";
    case fallCause::bathTubeCollision:
      return "bathTubeCollision";
    case fallCause::outOfbounds:
      return "outOfbounds";
    case fallCause::camera:
      return "camera";
    case fallCause::ventilator:
      return "ventilator";
    case fallCause::blackHole:
      return "blackHole";
  }
  return "?";
}

// A dead hero who later drops out of view is reported by the camera again:
// he dies no second time. Nor while a decision is pending: it ends in a
// death or a continue of its own, and a second sequence would end the run
// under the offer.
void HeroDeath::MakeFall(fallCause cause, BaseEnemy* enemy) {
  ContinueOffer& offer = m_hero.Offer();
  if (m_hero.m_ZupiDie || offer.m_MakeFallCalled) return;
  m_hero.StartCoroutine(offer.MakeFallOrContinue(cause, enemy));
}

// Time is released first, since it may still be frozen when the run ends. The test for a body also
// covers the presentation methods, which use it without a test of their own.
void HeroDeath::ZupiGameOver(fallCause cause, BaseEnemy* enemy) {
  Time::SetTimeScale(1);
  DropBubbles();
  engine::Rigidbody2D* rb = m_hero._rb.get();
  if (!rb) return;
  if (auto* box = m_hero.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  // A kinematic body ignores gravity, so the velocity set by a presentation stays constant during
  // the fall.
  rb->SetIsKinematic(true);
  // From here on MakeFall turns away further causes.
  m_hero.m_ZupiDie = true;
  AcelerometerInput::deathLog.push_back(CauseName(cause));
  float delay = Present(cause, enemy);
  m_hero.StartCoroutine(m_hero.End().GoBackToScene(NextScene(), delay));
}

void HeroDeath::DropBubbles() {
  // Loops over a copy of the list, because destroying a child could change the original during the
  // loop.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(m_hero.gameObject()->children()))
    if (child->GetComponentByName("PowerUpBubbleImmunity")) engine::Destroy(child);
}

// The black hole waits 2.5 seconds so that its 2.25 second pull can finish; the others wait 1.1.
float HeroDeath::Present(fallCause cause, BaseEnemy* enemy) {
  switch (cause) {
    case fallCause::enemyCollision:
      FallStunned();
      return 1.1f;
    case fallCause::blackHole:
      SuckIntoBlackHole(enemy);
      return 2.5f;
    case fallCause::bathTubeCollision:
      SplashIntoBathTub();
      return 1.1f;
    case fallCause::outOfbounds:
    case fallCause::camera:
    case fallCause::ventilator:
      FallUpsideDown();
      return 1.1f;
  }
  return 1.1f;
}

// The star sequence stops time, so the downward velocity set here shows only once it has let time
// run again.
void HeroDeath::FallStunned() {
  m_hero.StartCoroutine(ShowEstrellitasOverZupi());
  m_hero._rb->SetVelocity({0, -8});
  if (SoundManager* sm = m_hero.Sound()) sm->PlayZupiFall();
}

void HeroDeath::SuckIntoBlackHole(BaseEnemy* enemy) {
  if (SoundManager* sm = m_hero.Sound()) sm->PlayAudioClip(m_hero.bathTubeSound);
  m_hero._rb->SetVelocity({0, 0});
  // With physics off, AttractZupi can move the transform without the body working against it.
  m_hero._rb->simulated = false;
  if (enemy) m_hero.StartCoroutine(AttractZupi(2.25f, enemy));
  m_hero.isMenu = true;
}

void HeroDeath::SplashIntoBathTub() {
  if (SoundManager* sm = m_hero.Sound()) {
    sm->PlayAudioClip(m_hero.bathTubeSound);
    // This delayed sound runs on the sound manager, not on the hero.
    sm->StartCoroutine(sm->PlayZupiFall(1.f));
  }
  m_hero._rb->SetVelocity({0, 0});
  if (m_hero.m_sRenderer) m_hero.m_sRenderer->SetEnabled(false);
}

void HeroDeath::FallUpsideDown() {
  if (m_hero.m_sRenderer) m_hero.m_sRenderer->flipY = true;
  m_hero._rb->SetVelocity({0, -8});
  if (SoundManager* sm = m_hero.Sound()) sm->PlayZupiFall();
  if (CameraFollow* cf = m_hero.Follow())
    if (cf->filageSpriteLayer) cf->filageSpriteLayer->ShowFilage(0);
}

// A scene without a controller counts as not adventure and leads to "MainMenu".
const char* HeroDeath::NextScene() {
  GameModeController* mode = GameModeController::OnMainCamera();
  bool adventure = mode && mode->modeOfGame == GameModeController::GameMode::Adventure;
  return adventure ? "AdventureMain" : "MainMenu";
}

engine::Task HeroDeath::ShowEstrellitasOverZupi() {
  Time::SetTimeScale(0);
  if (SoundManager* sm = m_hero.Sound()) sm->PlayZupiIsGoingToDie();
  if (m_hero.estrellitasAnim) m_hero.estrellitasAnim->ShowEstrellitas();
  // Must be a real-time wait: time scale is 0 here, and a scaled wait would not end.
  co_await engine::WaitForSecondsRealtime{1.5f};
  // A pause taken during the stars stays until the player resumes (which sets time scale 1).
  co_await engine::WaitWhile{[this] { return m_hero.m_gameHud && !m_hero.m_gameHud->m_GameRuning; }};
  Time::SetTimeScale(1);
  if (m_hero.estrellitasAnim) m_hero.estrellitasAnim->HideEstrellitas();
  if (m_hero.m_sRenderer) m_hero.m_sRenderer->flipY = true;
  if (CameraFollow* cf = m_hero.Follow())
    if (cf->filageSpriteLayer) cf->filageSpriteLayer->ShowFilage(0.3f);
}

// Shrinks the hero in step with the time left: after 0.9 of 2.25 seconds, 1.35 remain and his
// scale is 0.6. The enemy is tested on every pass; without it the pull stops, but the spin and the
// shrinking go on.
engine::Task HeroDeath::AttractZupi(float time, engine::Ref<BaseEnemy> enemy) {
  engine::Transform& t = m_hero.transform();
  float total = time;
  float remaining = time;
  while (remaining > 0) {
    remaining -= Time::deltaTime();
    if (enemy) {
      Vector3 from = t.position();
      Vector3 to = enemy->transform().position();
      Vector3 d = to - from;
      float step = Time::deltaTime() * 0.5f;
      float len = d.magnitude();
      // Moves at most 0.5 units per second, so 0.01 in a frame of 0.02 seconds. A shorter distance
      // is closed at once, which prevents overshooting and a division by zero.
      t.SetPosition(len <= step || len == 0 ? to : from + d * (step / len));
    }
    t.SetRotation(t.rotation() + 60.f);
    // The last pass can take remaining below 0; the clamp keeps the scale from turning negative.
    float s = std::max(0.f, remaining / total);
    t.SetLocalScale({s, s, 1});
    co_await engine::WaitForEndOfFrame{};
  }
}

// Swaps the hero for his "ZupiVivurToScreen" child: his physics, tilt control, collider and
// picture go off before the child is shown. It does not mark him dead or end the run.
void HeroDeath::LaunchToCamera() {
  if (m_hero._rb) m_hero._rb->simulated = false;
  m_hero.acelerometerActive = false;
  if (auto* box = m_hero.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  if (m_hero.m_sRenderer) m_hero.m_sRenderer->SetEnabled(false);
  if (engine::GameObject* toScreen = m_hero.gameObject()->FindChild("ZupiVivurToScreen")) {
    toScreen->SetActive(true);
    if (auto* r = toScreen->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(true);
  }
}

}  // namespace zupi

/*
 * Drives the hero through a run: tilt moves it sideways, a touch fires towards the tap, and
 * power-ups give lift and immunity for a while. Update turns tilt into dirX, which FixedUpdate
 * applies to the body. A fall enters through MakeFall, whose coroutine may freeze the game and
 * offer an ad; it then either clears the enemies and lets the run go on, or calls ZupiGameOver.
 * That plays the effects of the cause and starts GoBackToScene, which reports and saves the run
 * before the results and the next scene. HUD and ad callbacks only set the flags this coroutine
 * waits on.
 */
#include "run/AcelerometerInput.h"

#include <cmath>
#include <ctime>

#include "actors/BaseEnemy.h"
#include "actors/PowerUpJudias.h"
#include "audio/SoundManager.h"
#include "backgrounds/FilageVFX.h"
#include "backgrounds/SpriteTrailRenderer.h"
#include "hero/RunScore.h"
#include "online/Backend.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ConstantForce2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/ProfsAndPrefs.h"
#include "run/CameraFollow.h"
#include "run/EstrellitasDead.h"
#include "run/GameHUD.h"
#include "run/GameModeController.h"
#include "run/HatDisplacement.h"

namespace zupi {

using engine::Time;
using engine::Vector3;
using engine::Debug::Log;

void AcelerometerInput::Fields(engine::FieldList& f) {
  f("isMenu", &AcelerometerInput::isMenu)("acelerometerActive", &AcelerometerInput::acelerometerActive)(
      "accelText", &AcelerometerInput::accelText)("infoText", &AcelerometerInput::infoText)(
      "bullet0", &AcelerometerInput::bullet0)("fallingThreshold", &AcelerometerInput::fallingThreshold)(
      "animator", &AcelerometerInput::animator)("estrellitasAnim", &AcelerometerInput::estrellitasAnim)(
      "InmunityDailyAdsInstant", &AcelerometerInput::InmunityDailyAdsInstant)(
      "bathTubeSound", &AcelerometerInput::bathTubeSound)("HatGameObject", &AcelerometerInput::HatGameObject);
}

const char* AcelerometerInput::CauseName(fallCause c) {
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

// ---- lifecycle -------------------------------------------------------------------

void AcelerometerInput::OnEnable() {
  // Removing before adding keeps one subscription per handler however often the hero is enabled,
  // so one answer in the window runs its handler once.
  GameHUD::OnModalWindowContinue.Remove(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowContinue.Add(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowNoContinue.Remove(this, &AcelerometerInput::ContinueWhitoutAds);
  GameHUD::OnModalWindowNoContinue.Add(this, &AcelerometerInput::ContinueWhitoutAds);
  inmunityEffect = GetComponent<SpriteTrailRenderer>();
  m_MakeFallCalled = false;
}

void AcelerometerInput::OnDisable() {
  // The events are static and can outlive the hero; a handler left in them would be called on an
  // object that may be gone.
  GameHUD::OnModalWindowContinue.Remove(this, &AcelerometerInput::ContinueWithAds);
  GameHUD::OnModalWindowNoContinue.Remove(this, &AcelerometerInput::ContinueWhitoutAds);
}

void AcelerometerInput::Start() {
  m_PFgameStartAt = Time::time();
  if (!isMenu) OpenRun();
  ProfsAndPrefs::numEnemyesKilledInLevel = 0;
  _rb = GetComponent<engine::Rigidbody2D>();
  // Body, collider and sprite are switched on again here because ZupiGameOver and LaunchToCamera
  // switch them off.
  if (_rb) _rb->simulated = true;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
  m_sRenderer = GetComponent<engine::SpriteRenderer>();
  if (m_sRenderer) m_sRenderer->SetEnabled(true);
  lastShootTime = 0;
  m_haveInmunity = false;
  RunScore::Start();
  m_ZupiDie = false;
  // Factor from tilt to sideways speed: playerSpeed 0 gives 2, 1 gives 7 and 3 gives 17. It is
  // worked out here and not in Update, so a new playerSpeed needs another Start to count.
  m_sensitivity = static_cast<float>(ProfsAndPrefs::playerSpeed * 5 + 2);
  if (engine::GameObject* hud = engine::FindWithTag("GameCanvasHud")) m_gameHud = hud->GetComponent<GameHUD>();
  m_camera = engine::Camera::main();
  animationAndFrame = AnimFrame{};
  // The thrown bone, unless the scene gives the hero another bullet.
  if (!bullet0) bullet0 = engine::Resources::Load("Bullet");
}

void AcelerometerInput::Update() {
  // A black hole death sets isMenu and LaunchToCamera clears acelerometerActive, so both end tilt
  // and shooting through this test.
  if (!isMenu && acelerometerActive) {
    TiltStep();
  } else {
    SetAnimBool("isMoving", true);
    SetAnimInt("movementDirection", -1);
  }
  if (_rb) {
    // maxY takes a new height only in frames where the vertical speed is below fallingThreshold,
    // so a climb still under way does not raise it.
    isFalling = _rb->velocity().y < fallingThreshold;
    float y = transform().position().y;
    if (isFalling && y > maxY) maxY = y;
  }
  TrackAnimation();
  // The trail follows the immunity flag every frame, so power-up code sets the flag and need not
  // touch the effect.
  if (inmunityEffect) inmunityEffect->SetEnabled(m_haveInmunity);
}

void AcelerometerInput::TiltStep() {
  if (m_ZupiDie) return;
  // dirX is a speed, with a dead zone against a shaky hand. At a sensitivity of 7, a tilt of 0.03
  // gives 0.21 and becomes 0, while 0.1 gives 0.7 and is kept.
  float raw = engine::Input::acceleration().x * m_sensitivity;
  dirX = std::fabs(raw) < 0.25f ? 0.f : raw;

  float now = Time::time();
  // The facing is written at most once per quarter second and only beyond 0.35, above the dead
  // zone, so a tilt wavering around level does not flip the hero back and forth.
  if (now > m_lastDirChangeTime + 0.25f) {
    if (dirX < -0.35f) {
      SetAnimInt("movementDirection", -1);
      m_lastDirChangeTime = now;
    } else if (dirX > 0.35f) {
      SetAnimInt("movementDirection", 1);
      m_lastDirChangeTime = now;
    }
  }
  SetLabel(accelText, "Accel: " + std::to_string(dirX));
  SetLabel(infoText, std::to_string(RunScore::Points()));

  Vector3 p = transform().position();
  // Leaving by one side brings the hero in at the other. It lands exactly on the border, which
  // neither test counts as outside, so the next frame does not send it back.
  if (p.x > worldBorder)
    transform().SetPosition({-worldBorder, p.y, p.z});
  else if (p.x < -worldBorder)
    transform().SetPosition({worldBorder, p.y, p.z});
  ShootingStep();
}

void AcelerometerInput::ShootingStep() {
  // Only the first finger counts, and only in the frame it touches down: holding it does not
  // repeat the shot.
  if (engine::Input::touchCount() < 1 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Began) return;
  float now = Time::time();
  // The camera test must stay ahead of the aiming, since both the tap conversion below and
  // AimImproved use m_camera without checking it.
  if (now <= lastShootTime + m_timeBetweenShots || !m_camera) return;
  engine::Vector2 sp = engine::Input::GetTouch(0).position;
  Vector3 tap = m_camera->ScreenToWorldPoint({sp.x, sp.y, 0});
  if (TapIsOnInterface()) {
    Log("UI Pressed, do not shoot");
    return;
  }
  // A shot at a balance of 0 is allowed and leaves it at -1.
  if (ProfsAndPrefs::currentDiamantitos < 0) return;
  // Set before aiming because DirectionCode hands this flag to the animator.
  m_isShooting = true;
  Vector3 aim{};
  int code = ProfsAndPrefs::improvedFire ? AimImproved(tap, aim) : AimSimple(tap, aim);
  (void)code;
  Shoot(aim);
  lastShootTime = now;
  if (SoundManager* sm = Sound()) sm->PlayZupiFire();
  ProfsAndPrefs::currentDiamantitos -= 1;
  totalShots += 1;
  StartCoroutine(updateAnimShotState());
}

// Being over the interface is not enough: an object must also be selected, so a tap on a part of
// it that selects nothing still shoots.
bool AcelerometerInput::TapIsOnInterface() const {
  engine::EventSystem* es = engine::EventSystem::current();
  return engine::Input::IsPointerOverUI() && es && es->currentSelectedGameObject();
}

// Gives -1 for left, 1 for right and 0 for within half a unit of the hero, and sets the shooting
// pose to match. With the hero at x 2, aiming at 1.4 gives -1, at 2.4 gives 0 and at 2.6 gives 1.
int AcelerometerInput::DirectionCode(float aimedX) {
  float hx = transform().position().x;
  int code = 0;
  if (aimedX < hx - 0.5f) {
    Log("Disparamos a la Izquierda");
    code = -1;
  } else if (aimedX > hx + 0.5f) {
    Log("Disparamos a la Derecha");
    code = 1;
  } else {
    Log("Disparamos hacia arriba");
    transform().SetRotation(0);
  }
  SetAnimInt("shootDirection", code);
  SetAnimBool("isShoting", m_isShooting);
  return code;
}

// Searches columns 0.2, 0.4 and 0.8 wide centred on the tap, reaching from 0.5 to 5 units above
// the hero, and stops at the first that holds an enemy. An enemy right in line with the tap
// therefore wins over a nearer one beside it.
int AcelerometerInput::AimImproved(Vector3 tap, Vector3& aim) {
  Vector3 h = transform().position();
  float bottom = h.y + 0.5f, height = 4.5f;
  m_rect0 = {tap.x - 0.1f, bottom, 0.2f, height};
  m_rect1 = {tap.x - 0.2f, bottom, 0.4f, height};
  m_rect2 = {tap.x - 0.4f, bottom, 0.8f, height};
  std::vector<engine::GameObject*> enemies = engine::FindGameObjectsWithTag("enemy");
  Log("Pumm " + std::to_string(enemies.size()));
  engine::GameObject* target = EnemyInLine(m_rect0, enemies);
  if (!target) {
    Log("Analizamos el rectangulo expandido");
    target = EnemyInLine(m_rect1, enemies);
  }
  if (!target) {
    Log("Analizamos el rectangulo expandido 2");
    target = EnemyInLine(m_rect2, enemies);
  }
  Vector3 point;
  int code;
  if (target) {
    point = target->transform().position();
    code = DirectionCode(point.x);
  } else {
    // The hero's own x forces code 0, the upward pose, although the shot itself goes to the tap's
    // x at the top edge of the view.
    code = DirectionCode(h.x);
    point = {tap.x, m_camera->ViewportToWorldPoint({0, 1, 0}).y, h.z};
  }
  Vector3 d = point - h;
  float len = d.magnitude();
  // Scales the direction to a force of length 1000: an offset of (3, 4) has length 5 and becomes
  // (600, 800). With no offset the shot goes straight up, which avoids a division by zero.
  aim = len > 0 ? d * (1000.f / len) : Vector3{0, 1000, 0};
  return code;
}

int AcelerometerInput::AimSimple(Vector3 tap, Vector3& aim) {
  Vector3 h = transform().position();
  int code = DirectionCode(tap.x);
  // A tap level with or below the hero still fires upward: with the hero at y 10 and the tap at y
  // 8, the aim is y 10.25.
  float aimY = std::max(tap.y, h.y + 0.25f);
  Vector3 point{tap.x, aimY, tap.z};
  SetLabel(infoText, "Pulsado en " + std::to_string(Time::time()) + " | (" + std::to_string(point.x) + ", " +
                         std::to_string(point.y) + ", " + std::to_string(point.z) + ")");
  Vector3 d = point - h;
  float len = d.magnitude();
  // The z gap between tap and hero counts in len, but Shoot uses only x and y. An offset of (3, 0,
  // 4) has length 5, so x becomes 2100 and the rest of the 3500 is not felt.
  aim = len > 0 ? d * (3500.f / len) : Vector3{0, 3500, 0};
  return code;
}

void AcelerometerInput::Shoot(Vector3 aim) {
  if (!bullet0) return;
  // aim is a force, not a point. The bullet is created with rotation 0, so the relative force
  // below acts along the world's axes, and its spin grows with the sideways part of the aim.
  engine::GameObject* b = engine::Instantiate(bullet0.get(), transform().position() + Vector3{0, 0.25f, 0}, 0);
  if (auto* rb = b->GetComponent<engine::Rigidbody2D>()) {
    rb->AddRelativeForce({aim.x, aim.y});
    rb->AddTorque(aim.x);
  }
}

engine::GameObject* AcelerometerInput::EnemyInLine(const engine::Rect& rect,
                                                   const std::vector<engine::GameObject*>& enemies) const {
  // Nearest means the smallest height above the hero; the sideways gap plays no part once the
  // rectangle contains the enemy. The result stays null when it contains none.
  engine::GameObject* best = nullptr;
  float bestDistance = 1e16f;
  float hy = transform().position().y;
  for (engine::GameObject* e : enemies) {
    Vector3 p = e->transform().position();
    if (!rect.Contains({p.x, p.y})) continue;
    float distance = p.y - hy;
    Log("Dentro " + e->name + " -> " + std::to_string(distance));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = e;
    }
  }
  return best;
}

engine::Task AcelerometerInput::updateAnimShotState() {
  co_await engine::WaitForSeconds{2 * m_timeBetweenShots};
  SetAnimInt("shootDirection", 0);
  m_isShooting = false;
  SetAnimBool("isShoting", false);
}

// ---- power-up states -------------------------------------------------------------------

void AcelerometerInput::SetFlightForce(float force, bool on) {
  auto* cf = GetComponent<engine::ConstantForce2D>();
  if (!cf) return;
  // Switching off disables the component and leaves the old force in it, so the force passed along
  // with off is ignored.
  if (on) cf->relativeForce = {0, force};
  cf->SetEnabled(on);
}

// Pose, lift and immunity start together, and DisableFlyingOnFarts takes them back after
// timeFarting seconds. A new effect added here needs its counterpart there.
void AcelerometerInput::FliyngOnFarts(float timeFarting, float fartForce) {
  SetAnimBool("isShoting", false);
  SetAnimBool("isJumping", true);
  SetAnimBool("isFarting", true);
  SetAnimBool("isMosquito", false);
  isFarting = true;
  StartCoroutine(DisableFlyingOnFarts(timeFarting));
  SetFlightForce(fartForce, true);
  m_haveInmunity = true;
}

engine::Task AcelerometerInput::DisableFlyingOnFarts(float timeFarting) {
  co_await engine::WaitForSeconds{timeFarting};
  isFarting = false;
  SetAnimBool("isShoting", false);
  SetAnimBool("isJumping", false);
  SetAnimBool("isFarting", false);
  SetFlightForce(0, false);
  m_haveInmunity = false;
}

// Works like FliyngOnFarts with the same force component and immunity flag. Both flights set
// isJumping; isFarting and isMosquito tell the animator which one it is.
void AcelerometerInput::FliyngOnMosquito(float timeMosquito, float mosquitoForce) {
  SetAnimBool("isShoting", false);
  SetAnimBool("isJumping", true);
  SetAnimBool("isFarting", false);
  SetAnimBool("isMosquito", true);
  isMosquito = true;
  StartCoroutine(DisableFlyingOnMosquito(timeMosquito));
  SetFlightForce(mosquitoForce, true);
  m_haveInmunity = true;
}

engine::Task AcelerometerInput::DisableFlyingOnMosquito(float mosquitoTime) {
  co_await engine::WaitForSeconds{mosquitoTime};
  isMosquito = false;
  SetAnimBool("isShoting", false);
  SetAnimBool("isJumping", false);
  SetAnimBool("isFarting", false);
  SetAnimBool("isMosquito", false);
  SetFlightForce(0, false);
  m_haveInmunity = false;
}

// The speed is replaced, not added to, so the bounce is equally strong however fast the hero was
// falling. Immunity then lasts 1.5 seconds whatever the impulse.
void AcelerometerInput::JumpOnColchoneta(float colchonetaImpulseForce) {
  if (_rb) _rb->SetVelocity({0, colchonetaImpulseForce});
  m_haveInmunity = true;
  StartCoroutine(DisableJumpOnColchoneta(1.5f));
}

engine::Task AcelerometerInput::DisableJumpOnColchoneta(float inmunityTime) {
  co_await engine::WaitForSeconds{inmunityTime};
  m_haveInmunity = false;
}

void AcelerometerInput::FixedUpdate() {
  if (!_rb) return;
  engine::Vector2 v = _rb->velocity();
  // Beyond 0.3 the tilt speed replaces the sideways speed, while v.y is passed through so that
  // gravity, jumps and flight forces keep their effect.
  if (dirX > 0.3f || dirX < -0.3f) {
    _rb->SetVelocity({dirX, v.y});
  } else if (v.x != 0) {
    // dirX is at most 0.3 either way here, so half of it stays under 0.25 and the hero stops: 0.28
    // gives 0.14, which becomes 0.
    float x = dirX * 0.5f;
    if (std::fabs(x) < 0.25f) x = 0;
    _rb->SetVelocity({x, v.y});
    SetAnimBool("isMoving", true);
  }
}

void AcelerometerInput::TrackAnimation() {
  if (!animator) return;
  std::vector<engine::AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo(0);
  // With no clip playing, the last name and frame are kept.
  if (clips.empty() || !clips[0].clip) return;
  const engine::AnimationClip* clip = clips[0].clip;
  animationAndFrame.animName = clip->name();
  float frames = clip->length() * clip->frameRate();
  // normalizedTime goes on counting past 1 in a looping clip, so fmod removes the finished loops.
  // For a clip of 1 second at 12 frames, 2.25 gives 27 and then frame 3. A clip without frames
  // gives 0.
  float f = animator->GetCurrentAnimatorStateInfo(0).normalizedTime * frames;
  animationAndFrame.frameNumber = frames > 0 ? static_cast<int32_t>(std::fmod(f, frames)) : 0;
}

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

// Like Follow below, uses the camera cached in Start and falls back to the main one. Either may
// return null, so callers test the result.
SoundManager* AcelerometerInput::Sound() const {
  return m_camera ? m_camera->GetComponent<SoundManager>() : SoundManager::OnMainCamera();
}

CameraFollow* AcelerometerInput::Follow() const {
  engine::Camera* cam = m_camera ? m_camera.get() : engine::Camera::main();
  return cam ? cam->GetComponent<CameraFollow>() : nullptr;
}

// ---- death gate and continue ---------------------------------------------------------

void AcelerometerInput::MakeFall(fallCause cause, BaseEnemy* enemy) {
  if (m_ZupiDie) return;
  // While one fall is being handled, further hits are ignored. A camera fall gets through even
  // then, and its coroutine skips the continue window.
  if (cause == fallCause::camera || !m_MakeFallCalled) StartCoroutine(MakeFallOrContinue(cause, enemy));
}

engine::Task AcelerometerInput::MakeFallOrContinue(fallCause cause, engine::Ref<BaseEnemy> enemy) {
  m_MakeFallCalled = true;
  if (ProfsAndPrefs::m_canContinueByAds && engine::AdNetwork::isInitialized() && cause != fallCause::camera) {
    // Cleared before Load, because its callbacks set them; a flag left from an earlier ad would
    // end the wait too soon.
    m_adsLoaded = false;
    m_adsErrorOnLoad = false;
    Time::SetTimeScale(0);
    Log("Show Window Ads");
    if (m_gameHud) m_gameHud->ShowModalWindowContinue();
    engine::AdNetwork::Load(ProfsAndPrefs::adUnitId.value_or(""), this);
    // The player's answer and the end of the load can come in either order, so both are awaited. A
    // failed load also ends the wait, which would otherwise hold the game frozen.
    co_await engine::WaitUntil{[this] { return m_waitUserDecisioAd && (m_adsLoaded || m_adsErrorOnLoad); }};
  }
  // The player's choice decides here, not the outcome of the load: if the show then fails,
  // OnAdShowFailure releases the wait below.
  if (m_showAdToContinue && ProfsAndPrefs::m_canContinueByAds) {
    // The continue is used up before the ad plays, so the next fall goes straight to game over
    // unless the flag is granted again.
    ProfsAndPrefs::m_canContinueByAds = false;
    if (CameraFollow* cf = Follow()) cf->ZupiRevive();
    Log("Veamos que nos llega");
    m_AdFinished = false;
    Time::SetTimeScale(0);
    // The service rewards only a view it saw opened.
    Backend::ReportAdActivity(ProfsAndPrefs::pfDailyRewardPlacementId, ProfsAndPrefs::pfDailyRewardId, "Opened");
    engine::AdNetwork::Show(ProfsAndPrefs::adUnitId.value_or(""), this);
    co_await engine::WaitUntil{[this] { return m_AdFinished; }};
    Time::SetTimeScale(1);
    // The run goes on without waiting for this answer; a success only logs and calls adShowed.
    Backend::RewardAdActivity(
        ProfsAndPrefs::pfDailyRewardPlacementId, ProfsAndPrefs::pfDailyRewardId,
        [](const nlohmann::json& r) {
          Log("[Daily Reward] OK: " + r.dump());
          Backend::ExecuteCloudScript("adShowed", nlohmann::json::object());
        },
        [](const std::string& e) { Log("[Daily Reward] Error: " + e); });
    transform().SetLocalScale({1, 1, 1});
    transform().SetRotation(0);
    // Enemies go before the gate reopens below, otherwise one still touching the hero could start
    // the next fall at once.
    for (engine::GameObject* e : engine::FindGameObjectsWithTag("enemy"))
      if (auto* be = e->GetComponent<BaseEnemy>()) be->DestroyAndMakeSmoke();
    m_MakeFallCalled = false;
    co_return;
  }
  ProfsAndPrefs::m_canContinueByAds = false;
  ZupiGameOver(cause, enemy.get());
  m_MakeFallCalled = false;
}

// Answer yes from the continue window. The power-up is applied directly through DoAction, so the
// hero need not touch it to return with its effect.
void AcelerometerInput::ContinueWithAds() {
  if (InmunityDailyAdsInstant) {
    engine::GameObject* p = engine::Instantiate(InmunityDailyAdsInstant.get(), transform().position());
    if (auto* beans = p->GetComponent<PowerUpJudias>()) beans->DoAction(gameObject());
  }
  // True means that the player has answered, whatever the name suggests; MakeFallOrContinue waits
  // for it.
  m_waitUserDecisioAd = true;
  m_showAdToContinue = true;
  if (_rb) _rb->SetVelocity({0, 0});
}

void AcelerometerInput::ContinueWhitoutAds() {
  m_showAdToContinue = false;
  m_waitUserDecisioAd = true;
  Backend::ExecuteCloudScript("adRejected", nlohmann::json::object());
}

// Each of the two load callbacks leaves exactly one flag true, and either one satisfies the wait.
void AcelerometerInput::OnAdLoaded(const std::string&) {
  m_adsLoaded = true;
  m_adsErrorOnLoad = false;
}
void AcelerometerInput::OnAdFailedToLoad(const std::string& unit, const std::string& error,
                                         const std::string& message) {
  Log("Error loading Ad Unit " + unit + ": " + error + " - " + message);
  m_adsLoaded = false;
  m_adsErrorOnLoad = true;
}
void AcelerometerInput::OnAdShowStart(const std::string& unit) { Log("Ad show start " + unit); }
void AcelerometerInput::OnAdShowClick(const std::string& unit) { Log("Ad clicked " + unit); }
// The completion state is not looked at: an ad that was skipped releases the wait as well as one
// watched to the end.
void AcelerometerInput::OnAdShowComplete(const std::string&, engine::ShowCompletionState) { m_AdFinished = true; }
void AcelerometerInput::OnAdShowFailure(const std::string& unit, const std::string& error, const std::string& message) {
  Log("Error showing Ad Unit " + unit + ": " + error + " - " + message);
  // The game is frozen while it waits: a failed show counts as a skipped one.
  m_AdFinished = true;
}

// ---- game over ---------------------------------------------------------------------------

void AcelerometerInput::ZupiGameOver(fallCause cause, BaseEnemy* enemy) {
  // The continue window may have left time frozen, and the game-time delay before the scene change
  // would then never end.
  Time::SetTimeScale(1);
  // Loops over a copy, since destroying a child may change the list being walked.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(gameObject()->children()))
    if (child->GetComponentByName("PowerUpBubbleImmunity")) engine::Destroy(child);
  if (!_rb) return;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  // A kinematic body no longer answers to gravity or forces, so the hero moves only by the speeds
  // set below.
  _rb->SetIsKinematic(true);
  // From here on MakeFall ignores further falls and TiltStep does nothing.
  m_ZupiDie = true;
  deathLog.push_back(CauseName(cause));

  SoundManager* sm = Sound();
  FilageVFX* filage = Follow() ? Follow()->filageSpriteLayer.get() : nullptr;
  float delay = 1.1f;
  switch (cause) {
    // The stars freeze time for 1.5 real seconds while the 1.1 second delay counts game time, so
    // the results come after about 2.6 seconds.
    case fallCause::enemyCollision:
      StartCoroutine(ShowEstrellitasOverZupi());
      _rb->SetVelocity({0, -8});
      if (sm) sm->PlayZupiFall();
      break;
    case fallCause::blackHole:
      if (sm) sm->PlayAudioClip(bathTubeSound);
      _rb->SetVelocity({0, 0});
      // Out of the simulation, the body leaves the position to AttractZupi, which moves the
      // transform itself. The delay of 2.5 outlasts its 2.25 seconds.
      _rb->simulated = false;
      if (enemy) StartCoroutine(AttractZupi(2.25f, enemy));
      isMenu = true;
      delay = 2.5f;
      break;
    case fallCause::bathTubeCollision:
      if (sm) {
        sm->PlayAudioClip(bathTubeSound);
        sm->StartCoroutine(sm->PlayZupiFall(1.f));
      }
      _rb->SetVelocity({0, 0});
      if (m_sRenderer) m_sRenderer->SetEnabled(false);
      break;
    // These causes skip the stars: the hero turns upside down at once and drops at 8 units per
    // second.
    case fallCause::outOfbounds:
    case fallCause::camera:
    case fallCause::ventilator:
      if (m_sRenderer) m_sRenderer->flipY = true;
      _rb->SetVelocity({0, -8});
      if (sm) sm->PlayZupiFall();
      if (filage) filage->ShowFilage(0);
      break;
  }
  GameModeController* mode = GameModeController::OnMainCamera();
  bool adventure = mode && mode->modeOfGame == GameModeController::GameMode::Adventure;
  StartCoroutine(GoBackToScene(adventure ? "AdventureMain" : "MainMenu", delay));
}

engine::Task AcelerometerInput::ShowEstrellitasOverZupi() {
  Time::SetTimeScale(0);
  if (SoundManager* sm = Sound()) sm->PlayZupiIsGoingToDie();
  if (estrellitasAnim) estrellitasAnim->ShowEstrellitas();
  // Must be real time: with the time scale at 0, a wait in game time would not end.
  co_await engine::WaitForSecondsRealtime{1.5f};
  // A pause taken during the stars stays until the player resumes (which sets time scale 1).
  co_await engine::WaitWhile{[this] { return m_gameHud && !m_gameHud->m_GameRuning; }};
  Time::SetTimeScale(1);
  if (estrellitasAnim) estrellitasAnim->HideEstrellitas();
  if (m_sRenderer) m_sRenderer->flipY = true;
  if (CameraFollow* cf = Follow())
    if (cf->filageSpriteLayer) cf->filageSpriteLayer->ShowFilage(0.3f);
}

engine::Task AcelerometerInput::AttractZupi(float time, engine::Ref<BaseEnemy> enemy) {
  float total = time;
  float remaining = time;
  while (remaining > 0) {
    remaining -= Time::deltaTime();
    // The enemy can disappear during the coroutine; the hero then goes on spinning and shrinking
    // where it is.
    if (enemy) {
      Vector3 from = transform().position();
      Vector3 to = enemy->transform().position();
      Vector3 d = to - from;
      float step = Time::deltaTime() * 0.5f;
      float len = d.magnitude();
      // Moves at half a unit per second and lands on the target instead of overshooting it. The
      // test for 0 avoids dividing by a zero distance.
      transform().SetPosition(len <= step || len == 0 ? to : from + d * (step / len));
    }
    transform().SetRotation(transform().rotation() + 60.f);
    // The scale follows the time left: 0.9 of 2.25 seconds gives 0.4. The last step can take
    // remaining below 0, and max keeps that from mirroring the sprite.
    float s = std::max(0.f, remaining / total);
    transform().SetLocalScale({s, s, 1});
    co_await engine::WaitForEndOfFrame{};
  }
}

// Takes the hero out of play without a death: m_ZupiDie stays as it was, and a child object is
// shown in place of the hero's sprite.
void AcelerometerInput::LaunchToCamera() {
  if (_rb) _rb->simulated = false;
  acelerometerActive = false;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  if (m_sRenderer) m_sRenderer->SetEnabled(false);
  if (engine::GameObject* toScreen = gameObject()->FindChild("ZupiVivurToScreen")) {
    toScreen->SetActive(true);
    if (auto* r = toScreen->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(true);
  }
}

// ---- end of run ----------------------------------------------------------------------------

std::string AcelerometerInput::ReportDate(int year, int month, int day) {
  // Numbers are not padded: month 3 and day 7 end the text in ".3.7".
  return std::to_string(year) + "." + std::to_string(month) + "." + std::to_string(day);
}

void AcelerometerInput::OpenRun() {
  // Cleared first, so a run whose request fails or is still unanswered reports an empty id, not
  // that of the run before. The callback captures no object, so a late answer does not touch a
  // destroyed hero.
  openRunId.clear();
  Backend::StartRun([](const nlohmann::json& r) { openRunId = r.value("runId", ""); },
                    [](const std::string& e) { Log("StartRun kO: " + e); });
}

nlohmann::json AcelerometerInput::BuildRunReport() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  nlohmann::json r;
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  r["date"] = ReportDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  r["timePlayed"] = static_cast<int>(Time::time() - m_PFgameStartAt);
  r["numEnemiesKills"] = ProfsAndPrefs::numEnemyesKilledInLevel;
  r["points"] = ProfsAndPrefs::currentPoints;
  r["height"] = static_cast<int>(transform().position().y);
  r["runId"] = openRunId;
  return r;
}

// sceneName is taken by value because the coroutine goes on after the caller's string may be gone.
engine::Task AcelerometerInput::GoBackToScene(std::string sceneName, float time) {
  // Built before the wait, so height, points and time are those of the death and not of the fall
  // that follows. Clearing the id next keeps it to a single report.
  nlohmann::json report = BuildRunReport();
  openRunId.clear();
  Backend::ExecuteCloudScript(
      "UpdatePartidaData", report,
      [](const nlohmann::json& r) {
        // A call that got through can still carry a script error in its reply, so success is
        // judged by that field.
        if (auto e = r.find("error"); e != r.end() && !e->is_null())
          Log("UpdatePartidaData kO: " + e->dump());
        else
          Log("UpdatePartidaData OK");
      },
      [](const std::string& e) { Log(e); });
  if (time > 0) {
    co_await engine::WaitForSeconds{time};
    if (CameraFollow* cf = Follow())
      if (cf->filageSpriteLayer) cf->filageSpriteLayer->HideFilage();
  }
  ProfsAndPrefs::Save();
  StartCoroutine(ShowLevelStats(sceneName, 0));
}

void AcelerometerInput::goToScene(const std::string& sceneName, float timeDelay) {
  StartCoroutine(GoBackToScene(sceneName, timeDelay));
}

engine::Task AcelerometerInput::ShowLevelStats(std::string sceneName, float) {
  ProfsAndPrefs::UpdateDiamantitosToValue(ProfsAndPrefs::currentDiamantitos);
  ProfsAndPrefs::UpdatePowerUpsAfterPlayGame();
  if (CameraFollow* cf = Follow()) cf->UnFollowZupi();
  GameModeController* mode = GameModeController::OnMainCamera();
  // The points window and the wait share this time, so the scene changes as its display time ends:
  // 4 seconds in adventure, 3 in other modes or without a controller.
  float t = mode && mode->modeOfGame == GameModeController::GameMode::Adventure ? 4.f : 3.f;
  if (m_gameHud) m_gameHud->ShowModalPoints(t);
  co_await engine::WaitForSeconds{t};
  engine::SceneManager::LoadScene(sceneName);
}

ZUPI_REGISTER(AcelerometerInput)

}  // namespace zupi

// The hero Zupi during a run: turns the tilt into horizontal speed, wraps
// him around the side borders, tracks his apex, keeps the animator informed,
// and owns death, the continue offer and the end of the run. Platforms give
// him his jumps; he has none of his own.
#pragma once

#include <string>

#include "hero/Hero.h"
#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
class Animator;
class Camera;
class AudioClip;
class Text;
}  // namespace engine

namespace zupi {

class GameHUD;
class BaseEnemy;
class EstrellitasDead;
class HatDisplacement;
class SpriteTrailRenderer;
class SoundManager;
class CameraFollow;

struct AnimFrame {
  std::string animName;
  int32_t frameNumber = 0;
};

class AcelerometerInput : public Hero, public engine::AdLoadListener, public engine::AdShowListener {
  ZUPI_COMPONENT(AcelerometerInput)
 public:
  using fallCause = Hero::fallCause;

  float dirX = 0;
  float m_lastDirChangeTime = 0;
  float m_sensitivity = 12;
  engine::Ref<engine::Rigidbody2D> _rb;
  bool isMenu = false;
  bool acelerometerActive = false;
  float m_PFgameStartAt = 0;
  // The run the service opened for the hero's run, named in its report (one
  // run at a time, and the answer may come after the hero is gone).
  static inline std::string openRunId;
  engine::Ref<SpriteTrailRenderer> inmunityEffect;
  engine::Ref<engine::GameObject> accelText;
  engine::Ref<engine::GameObject> infoText;
  engine::Ref<engine::GameObject> bullet0;
  float worldBorder = 1.5f;
  float fallingThreshold = -0.5f;
  engine::Ref<engine::Animator> animator;
  bool m_isShooting = false;
  engine::Ref<EstrellitasDead> estrellitasAnim;
  engine::Ref<engine::GameObject> InmunityDailyAdsInstant;
  bool isFalling = false;
  float lastShootTime = 0;
  float m_timeBetweenShots = 0.25f;
  engine::Ref<engine::SpriteRenderer> m_sRenderer;
  bool isFarting = false, isMosquito = false;
  float maxY = -1e8f;
  bool m_haveInmunity = false;
  bool m_ZupiDie = false;
  engine::AudioClip* bathTubeSound = nullptr;
  engine::Ref<GameHUD> m_gameHud;
  engine::Ref<engine::Camera> m_camera;
  bool m_waitUserDecisioAd = false, m_adsLoaded = false, m_adsErrorOnLoad = false, m_showAdToContinue = false,
       m_AdFinished = false;
  AnimFrame animationAndFrame;
  engine::Rect m_rect0, m_rect1, m_rect2;
  bool m_MakeFallCalled = false;
  engine::Ref<HatDisplacement> HatGameObject;

  static void Fields(engine::FieldList& f);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // ---- queries ----
  float GetWorldHeight() const override;
  float GetCurrentMaxHeight() const { return maxY; }
  bool HaveInmunity() const override { return m_haveInmunity; }
  bool IsZupiDead() const override { return m_ZupiDie; }
  bool IsSteeringOn() const override { return acelerometerActive; }
  void SetSteeringOn(bool on) override { acelerometerActive = on; }
  bool IsFlyingOnMosquito() const override { return isMosquito; }
  HatDisplacement* GetHatInterface() const;
  AnimFrame GetCurrentAnimInfo() const { return animationAndFrame; }

  // ---- shooting ----
  // The lowest enemy whose position lies inside the rectangle (first listed on a tie).
  engine::GameObject* EnemyInLine(const engine::Rect& rect, const std::vector<engine::GameObject*>& enemies) const;
  engine::Task updateAnimShotState();
  void DrawRectangle(const engine::Rect&) const {}

  // ---- power-up states ----
  void FliyngOnFarts(float timeFarting, float fartForce) override;
  void FliyngOnMosquito(float timeMosquito, float mosquitoForce) override;
  void JumpOnColchoneta(float colchonetaImpulseForce) override;
  engine::Task DisableFlyingOnFarts(float timeFarting);
  engine::Task DisableFlyingOnMosquito(float mosquitoTime);
  engine::Task DisableJumpOnColchoneta(float inmunityTime);

  // ---- death, continue and end of run ----
  void MakeFall(fallCause cause, BaseEnemy* enemy) override;
  engine::Task MakeFallOrContinue(fallCause cause, engine::Ref<BaseEnemy> enemy);
  void ZupiGameOver(fallCause cause, BaseEnemy* enemy);
  void ContinueWithAds();
  void ContinueWhitoutAds();
  engine::Task ShowEstrellitasOverZupi();
  engine::Task AttractZupi(float time, engine::Ref<BaseEnemy> enemy);
  void LaunchToCamera() override;
  void HideHat() override;
  engine::Task GoBackToScene(std::string sceneName, float time);
  void goToScene(const std::string& sceneName, float timeDelay);
  engine::Task ShowLevelStats(std::string sceneName, float time);

  // The run report sent at the end of a run (its keys are the backend's contract).
  void OpenRun();
  nlohmann::json BuildRunReport() const;
  static std::string ReportDate(int year, int month, int day);

  // Ad network listener.
  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, const std::string& error, const std::string& message) override;
  void OnAdShowStart(const std::string& adUnitId) override;
  void OnAdShowClick(const std::string& adUnitId) override;
  void OnAdShowComplete(const std::string& adUnitId, engine::ShowCompletionState state) override;
  void OnAdShowFailure(const std::string& adUnitId, const std::string& error, const std::string& message) override;

  // Causes of death seen in this process, in order (summaries and tools).
  static inline std::vector<std::string> deathLog;
  static const char* CauseName(fallCause c);
  // Shots fired in this process (summaries).
  static inline int totalShots = 0;

 private:
  void TiltStep();
  void ShootingStep();
  bool TapIsOnInterface() const;
  // The point aimed at and the push, by aiming mode; returns the direction code.
  int AimImproved(engine::Vector3 tap, engine::Vector3& aim);
  int AimSimple(engine::Vector3 tap, engine::Vector3& aim);
  int DirectionCode(float aimedX);
  void Shoot(engine::Vector3 aim);
  void SetFlightForce(float force, bool on);
  void TrackAnimation();
  void SetAnimBool(const char* name, bool v);
  void SetAnimInt(const char* name, int v);
  void SetLabel(const engine::Ref<engine::GameObject>& label, const std::string& text);
  SoundManager* Sound() const;
  CameraFollow* Follow() const;
};

}  // namespace zupi

// The hero Zupi during a run. The component holds what the scene wires and
// the state the rest of the run reads (steering on, alive, immune, flying,
// the apex, the clip playing); each of its jobs is a part of its own, made
// with it and gone with it: steering (HeroSteering), shooting
// (HeroShooting), power-up flights (HeroFlights), death (HeroDeath), the
// continue offer (ContinueOffer) and the end of the run (RunEnd). Platforms
// give him his jumps; he has none of his own.
#pragma once

#include <string>

#include "hero/Hero.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"
#include "run/ContinueOffer.h"
#include "run/HeroDeath.h"
#include "run/HeroFlights.h"
#include "run/HeroShooting.h"
#include "run/HeroSteering.h"
#include "run/RunEnd.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
class Animator;
class Camera;
class AudioClip;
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

  engine::Ref<engine::Rigidbody2D> _rb;
  bool isMenu = false;
  bool acelerometerActive = false;
  engine::Ref<SpriteTrailRenderer> inmunityEffect;
  engine::Ref<engine::GameObject> accelText;
  engine::Ref<engine::GameObject> infoText;
  engine::Ref<engine::GameObject> bullet0;
  float worldBorder = 1.5f;
  float fallingThreshold = -0.5f;
  engine::Ref<engine::Animator> animator;
  engine::Ref<EstrellitasDead> estrellitasAnim;
  engine::Ref<engine::GameObject> InmunityDailyAdsInstant;
  bool isFalling = false;
  engine::Ref<engine::SpriteRenderer> m_sRenderer;
  bool isFarting = false, isMosquito = false;
  float maxY = -1e8f;
  bool m_haveInmunity = false;
  bool m_ZupiDie = false;
  engine::AudioClip* bathTubeSound = nullptr;
  engine::Ref<GameHUD> m_gameHud;
  engine::Ref<engine::Camera> m_camera;
  AnimFrame animationAndFrame;
  engine::Ref<HatDisplacement> HatGameObject;

  static void Fields(engine::FieldList& f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { RunEnd::LeftWithoutReplay(); }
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

  // ---- what the run does to him ----
  void MakeFall(fallCause cause, BaseEnemy* enemy) override { m_death.MakeFall(cause, enemy); }
  void LaunchToCamera() override { m_death.LaunchToCamera(); }
  void HideHat() override;
  void FliyngOnFarts(float timeFarting, float fartForce) override { m_flights.FliyngOnFarts(timeFarting, fartForce); }
  void FliyngOnMosquito(float timeMosquito, float mosquitoForce) override {
    m_flights.FliyngOnMosquito(timeMosquito, mosquitoForce);
  }
  void JumpOnColchoneta(float colchonetaImpulseForce) override { m_flights.JumpOnColchoneta(colchonetaImpulseForce); }
  void ContinueWithAds() { m_offer.ContinueWithAds(); }
  void ContinueWhitoutAds() { m_offer.ContinueWhitoutAds(); }
  void goToScene(const std::string& sceneName, float timeDelay) { m_end.goToScene(sceneName, timeDelay); }

  // ---- his parts ----
  HeroSteering& Steering() { return m_steering; }
  HeroShooting& Shooting() { return m_shooting; }
  HeroFlights& Flights() { return m_flights; }
  HeroDeath& Death() { return m_death; }
  ContinueOffer& Offer() { return m_offer; }
  RunEnd& End() { return m_end; }

  // ---- what the parts share ----
  void SetAnimBool(const char* name, bool v);
  void SetAnimInt(const char* name, int v);
  void SetLabel(const engine::Ref<engine::GameObject>& label, const std::string& text);
  SoundManager* Sound() const;
  CameraFollow* Follow() const;

  // The ad network calls the hero himself, so that it skips a destroyed
  // one; the continue offer acts on the answers.
  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, const std::string& error, const std::string& message) override;
  void OnAdShowStart(const std::string& adUnitId) override;
  void OnAdShowClick(const std::string& adUnitId) override;
  void OnAdShowComplete(const std::string& adUnitId, engine::ShowCompletionState state) override;
  void OnAdShowFailure(const std::string& adUnitId, const std::string& error, const std::string& message) override;

  // Causes of death seen in this process, in order (summaries and tools).
  static inline std::vector<std::string> deathLog;
  // Shots fired in this process (summaries).
  static inline int totalShots = 0;

 private:
  void TrackAnimation();

  HeroSteering m_steering{*this};
  HeroShooting m_shooting{*this};
  HeroFlights m_flights{*this};
  HeroDeath m_death{*this};
  ContinueOffer m_offer{*this};
  RunEnd m_end{*this};
};

}  // namespace zupi

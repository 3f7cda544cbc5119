/*
 * Brings a scene's ads up in steps, each started by the answer to the one before. Start picks the
 * kind of ad and makes sure its module exists, the network is initialized, the backend is asked
 * whether an ad may be shown, and only a clear yes loads one. An error at any step ends the chain
 * without a retry.
 */
#include "ads/AdsController.h"

#include "ads/InterstitialAdExample.h"
#include "ads/RewardedAdsModule.h"
#include "online/Backend.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;

void AdsController::Fields(engine::FieldList& f) {
  f("_testMode", &AdsController::_testMode)("_enablePerPlacementMode", &AdsController::_enablePerPlacementMode)(
      "_addsInterstitial", &AdsController::_addsInterstitial)("_addsRewarded", &AdsController::_addsRewarded)(
      "m_isInterstitialsEnabled", &AdsController::m_isInterstitialsEnabled)(
      "m_isReguardedEnabled", &AdsController::m_isReguardedEnabled)("m_windowRewardPrefab",
                                                                    &AdsController::m_windowRewardPrefab);
}

void AdsController::Start() {
  if (m_isReguardedEnabled) {
    // Switching interstitials off here keeps the component below from being added when rewarded
    // ads are on.
    m_isInterstitialsEnabled = false;
    // A module already wired in the scene is used as it is; otherwise the window is created as a
    // child of this object and searched for one.
    if (!_addsRewarded && m_windowRewardPrefab) {
      m_windowInstance = engine::Instantiate(m_windowRewardPrefab.get(), gameObject());
      if (m_windowInstance) _addsRewarded = m_windowInstance->GetComponentInChildren<RewardedAdsModule>(true);
    }
  }
  if (m_isInterstitialsEnabled && !_addsInterstitial)
    _addsInterstitial = gameObject()->AddComponent<InterstitialAdExample>();
  // The network outlives the scene, so a later controller finds it initialized and goes straight
  // to the backend question.
  if (engine::AdNetwork::isInitialized())
    OnInitializationComplete();
  else
    InitializeAds();
}

void AdsController::InitializeAds() {
  // Every platform other than the iPhone takes the Android id.
  _gameId = engine::Input::platform() == engine::RuntimePlatform::IPhonePlayer ? P::iOsGameId : P::androidGameId;
  engine::AdNetwork::Initialize(_gameId, _testMode, _enablePerPlacementMode, this);
}

void AdsController::OnInitializationComplete() {
  engine::Debug::Log("Ads initialization complete.");
  // The answer may arrive after the scene has gone; the Ref then gives null and the answer is
  // dropped.
  engine::Ref<AdsController> self(this);
  Backend::ExecuteCloudScript("isAdDisponsable", nlohmann::json::object(), [self](const nlohmann::json& r) {
    if (AdsController* me = self.get()) me->OnAdsDisonsable(r);
  });
}

void AdsController::OnInitializationFailed(const std::string& error, const std::string& message) {
  engine::Debug::LogError("Ads initialization failed: " + error + " - " + message);
}

void AdsController::OnAdsDisonsable(const nlohmann::json& answer) {
  auto result = answer.find("result");
  // A missing result, a missing ShowAd or one that is not a boolean counts as a no.
  if (result == answer.end() || !result->is_object()) return;
  auto show = result->find("ShowAd");
  if (show == result->end() || !show->is_boolean() || !show->get<bool>()) return;
  if (m_isReguardedEnabled) {
    if (_addsRewarded) {
      // The unit id must be chosen before loading, since LoadAd reads the one SetPlatorm stored.
      _addsRewarded->SetPlatorm();
      _addsRewarded->LoadAd("RewardedVideo");
    }
  } else if (m_isInterstitialsEnabled && _addsInterstitial) {
    _addsInterstitial->SetPlatorm();
    _addsInterstitial->LoadAd();
  }
}

void AdsController::CheckAsyncFirstPlayOfTheDay() {
  // This only asks for the daily placement; the module leaves the answer in ProfsAndPrefs and
  // loads no video.
  if (P::m_isLoginOk && _addsRewarded) _addsRewarded->CheckDailyRewardAvailable();
}

ZUPI_REGISTER(AdsController)
ZUPI_UI_ACTION(AdsController, CheckAsyncFirstPlayOfTheDay)

}  // namespace zupi

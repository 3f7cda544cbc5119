// The ad start-up of a scene: starts the ad network (once per process), asks
// the backend whether an ad may be offered now, then prepares the rewarded
// window or an interstitial. Rewarded ads win over interstitials.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"

namespace zupi {

class InterstitialAdExample;
class RewardedAdsModule;

class AdsController : public engine::Component, public engine::AdInitListener {
  ZUPI_COMPONENT(AdsController)
 public:
  bool _testMode = true;
  bool _enablePerPlacementMode = true;
  std::string _gameId;
  engine::Ref<InterstitialAdExample> _addsInterstitial;
  engine::Ref<RewardedAdsModule> _addsRewarded;
  bool m_isInterstitialsEnabled = false;
  bool m_isReguardedEnabled = true;
  engine::Ref<engine::GameObject> m_windowRewardPrefab;
  engine::Ref<engine::GameObject> m_windowInstance;

  static void Fields(engine::FieldList& f);
  void Start() override;

  void InitializeAds();
  void OnInitializationComplete() override;
  void OnInitializationFailed(const std::string& error, const std::string& message) override;
  void OnAdsDisonsable(const nlohmann::json& answer);
  void CheckAsyncFirstPlayOfTheDay();
};

}  // namespace zupi

// The interstitial ad unit: loads its ad and shows it as soon as it loaded.
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"

namespace zupi {

// Passes itself as the listener with each load and show request, so the network's answers arrive
// at the On methods below.
class InterstitialAdExample : public engine::Component, public engine::AdLoadListener, public engine::AdShowListener {
  ZUPI_COMPONENT(InterstitialAdExample)
 public:
  // Both unit ids are registered in Fields; the macros supply the defaults used when nothing else
  // sets them.
  std::string _androidAdUnitId = ZUPI_ADS_INTERSTITIAL_ANDROID;
  std::string _iOsAdUnitId = ZUPI_ADS_INTERSTITIAL_IOS;
  // Holds the id SetPlatorm picked; empty until then.
  std::string _adUnitId;

  static void Fields(engine::FieldList& f);
  // Picks the id on waking; AdsController calls SetPlatorm again just before LoadAd.
  void Awake() override { SetPlatorm(); }

  void SetPlatorm();
  void LoadAd();
  void ShowAd();

  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, const std::string& error, const std::string& message) override;
  void OnAdShowStart(const std::string& adUnitId) override;
  void OnAdShowClick(const std::string& adUnitId) override;
  void OnAdShowComplete(const std::string& adUnitId, engine::ShowCompletionState state) override;
  void OnAdShowFailure(const std::string& adUnitId, const std::string& error, const std::string& message) override;
};

}  // namespace zupi

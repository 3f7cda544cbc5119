/*
 * Loads one full-screen ad and shows it as soon as it arrives. The object passes itself to the
 * network as listener, so LoadAd leads to OnAdLoaded and from there to ShowAd. The remaining
 * callbacks only write to the log.
 */
#include "ads/InterstitialAdExample.h"

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/input/Input.h"

namespace zupi {
namespace {
void Log(const std::string& s) { engine::Debug::Log(s); }
}  // namespace

void InterstitialAdExample::Fields(engine::FieldList& f) {
  f("_androidAdUnitId", &InterstitialAdExample::_androidAdUnitId)("_iOsAdUnitId", &InterstitialAdExample::_iOsAdUnitId);
}

// Call this before LoadAd: loading and showing both use the unit id stored here.
void InterstitialAdExample::SetPlatorm() {
  _adUnitId = engine::Input::platform() == engine::RuntimePlatform::IPhonePlayer ? _iOsAdUnitId : _androidAdUnitId;
}

void InterstitialAdExample::LoadAd() {
  Log("Loading Ad: " + _adUnitId);
  engine::AdNetwork::Load(_adUnitId, this);
}

void InterstitialAdExample::ShowAd() {
  Log("Showing Ad: " + _adUnitId);
  engine::AdNetwork::Show(_adUnitId, this);
}

void InterstitialAdExample::OnAdLoaded(const std::string& unit) {
  Log("Ad Loaded: " + unit);
  // There is no waiting for a press or a pause: the ad opens whenever loading ends.
  ShowAd();
}

// A failed load is logged and not tried again, so the game goes on without an ad.
void InterstitialAdExample::OnAdFailedToLoad(const std::string& unit, const std::string& error,
                                             const std::string& message) {
  Log("Error loading Ad Unit: " + unit + " - " + error + " - " + message);
}

void InterstitialAdExample::OnAdShowFailure(const std::string& unit, const std::string& error,
                                            const std::string& message) {
  Log("Error showing Ad Unit " + unit + ": " + error + " - " + message);
}

void InterstitialAdExample::OnAdShowStart(const std::string& unit) { Log("Ad show start: " + unit); }
void InterstitialAdExample::OnAdShowClick(const std::string& unit) { Log("Ad show click: " + unit); }
// The completion state is ignored because nothing is paid for an interstitial: a skipped ad and a
// finished one end alike.
void InterstitialAdExample::OnAdShowComplete(const std::string& unit, engine::ShowCompletionState) {
  Log("Ad show complete: " + unit);
}

ZUPI_REGISTER(InterstitialAdExample)

}  // namespace zupi

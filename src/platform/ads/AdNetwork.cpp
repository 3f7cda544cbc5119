#include "platform/ads/AdNetwork.h"

#include "platform/Log.h"

namespace engine {

bool AdNetwork::isInitialized() { return false; }

void AdNetwork::Initialize(const std::string& gameId, bool) {
  Debug::Log("Ads: no ad network on this platform (game id " + gameId + ")");
}

void AdNetwork::Load(const std::string& adUnitId, AdLoadListener* listener) {
  if (listener) listener->OnAdFailedToLoad(adUnitId, "no ad network on this platform");
}

void AdNetwork::Show(const std::string& adUnitId, AdShowListener* listener) {
  if (listener) listener->OnAdShowFailure(adUnitId, "no ad network on this platform");
}

}  // namespace engine

/*
 * Forwards each static ad call to a single client kept in a function-local static. Access goes
 * through Current(), which builds a house network from the default settings whenever the slot is
 * empty, so settings have to be stored before the first call to take effect there.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/HouseAdNetwork.h"

namespace engine {
namespace {

std::unique_ptr<AdNetworkClient>& Current() {
  static std::unique_ptr<AdNetworkClient> client;
  // Checked on each access, so Use(nullptr) leads back to a house network.
  if (!client) client = std::make_unique<HouseAdNetwork>(HouseAdNetwork::DefaultSettings());
  return client;
}

}  // namespace

AdNetworkClient& AdNetwork::Client() { return *Current(); }
void AdNetwork::Use(std::unique_ptr<AdNetworkClient> client) { Current() = std::move(client); }
void AdNetwork::Reset() { Current() = std::make_unique<HouseAdNetwork>(HouseAdNetwork::DefaultSettings()); }

bool AdNetwork::isInitialized() { return Client().IsInitialized(); }

void AdNetwork::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                           AdInitListener* listener) {
  Client().Initialize(gameId, testMode, enablePerPlacementLoad, listener);
}

void AdNetwork::Load(const std::string& adUnitId, AdLoadListener* listener) { Client().Load(adUnitId, listener); }

void AdNetwork::Show(const std::string& adUnitId, AdShowListener* listener) { Client().Show(adUnitId, listener); }

void AdNetwork::Update() { Client().Update(); }

}  // namespace engine

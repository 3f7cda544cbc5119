// An ad network for tests: records every call and keeps the listeners, and
// the test decides when and how each of them is answered.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace testsupport {

class FakeAdNetwork : public engine::AdNetworkClient {
 public:
  bool initialized = false;
  int initializeCalls = 0;
  engine::AdInitListener* initListener = nullptr;
  std::vector<std::pair<std::string, engine::AdLoadListener*>> loads;
  std::vector<std::pair<std::string, engine::AdShowListener*>> shows;

  bool IsInitialized() const override { return initialized; }
  void Initialize(const std::string&, bool, bool, engine::AdInitListener* l) override {
    ++initializeCalls;
    initListener = l;
  }
  void Load(const std::string& unit, engine::AdLoadListener* l) override { loads.push_back({unit, l}); }
  void Show(const std::string& unit, engine::AdShowListener* l) override { shows.push_back({unit, l}); }

  // Installs a fresh fake as the game's ad network and returns it.
  static FakeAdNetwork& Install() {
    auto fake = std::make_unique<FakeAdNetwork>();
    FakeAdNetwork& ref = *fake;
    engine::AdNetwork::Use(std::move(fake));
    return ref;
  }
};

}  // namespace testsupport

// The game's own ad network: house promotions instead of third-party videos.
// It behaves like a real network to the game (initialisation, fill, load
// delay, show with start / click / complete or failure), and its settings
// decide each outcome so that every path can be played and tested.
//
// A shown ad is the template "HouseAdCard" (a full-screen card with a
// countdown and a skip button) made in the current scene. Timers run on the
// unscaled clock: ads play while the game is frozen.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ads/AdNetwork.h"

namespace engine {

struct HouseAdSettings {
  double fillRate = 1.0;     // share of loads that get an ad
  float initDelay = 0.2f;    // seconds until the initialisation completes
  float loadDelay = 0.5f;    // seconds until a load answers
  float videoLength = 6.0f;  // seconds of a card
  float skipAfter = 3.0f;    // the skip button appears after this many seconds
  // "ok" plays the card; "fail" fails every show; "unknown" ends every card
  // with an unknown state (a lost connection).
  std::string showOutcome = "ok";
  bool initFails = false;

  // "fill=0.5,delay=1,init=0.2,length=6,skip=3,show=ok|fail|unknown,initfail=1";
  // false with a message for anything else.
  static bool Parse(const std::string& spec, HouseAdSettings& out, std::string& error);
};

class HouseAdNetwork : public AdNetworkClient {
 public:
  explicit HouseAdNetwork(HouseAdSettings settings = {});

  bool IsInitialized() const override { return initialized_; }
  void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                  AdInitListener* listener) override;
  void Load(const std::string& adUnitId, AdLoadListener* listener) override;
  void Show(const std::string& adUnitId, AdShowListener* listener) override;
  void Update() override;
  // Initialised or not, the loaded units and the fill draws' sequence. Timers
  // still running are not carried: a run starts after the menu's have fired.
  std::string State() const override;
  void Resume(const std::string& state) override;

  const HouseAdSettings& settings() const { return settings_; }
  // Settings for networks made after this call (the command line sets them).
  static void SetDefaultSettings(const HouseAdSettings& s);
  static const HouseAdSettings& DefaultSettings();

 private:
  // Calls a listener only while it lives (a destroyed component is skipped).
  template <class L>
  struct Guard {
    L* listener = nullptr;
    Handle handle;
    bool isObject = false;
    explicit Guard(L* l) : listener(l) {
      if (auto* o = dynamic_cast<Object*>(l)) {
        isObject = true;
        handle = o->handle();
      }
    }
    L* get() const { return listener && (!isObject || Object::Resolve(handle)) ? listener : nullptr; }
  };
  struct Timer {
    double at;
    std::function<void()> run;
  };
  void After(double seconds, std::function<void()> run);
  double Now() const;
  double NextRandom();

  HouseAdSettings settings_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::set<std::string> loaded_;
  std::vector<Timer> timers_;
  uint64_t rng_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace engine

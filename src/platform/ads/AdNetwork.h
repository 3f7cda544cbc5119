// The ad network's client as the game uses it: initialise with a game id,
// load and show an ad unit, with listener callbacks. No ad network exists on
// a desktop build: it never initialises, and a load fails at once.
#pragma once

#include <string>

namespace engine {

enum class ShowCompletionState { Completed, Skipped, Unknown };

class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void OnAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& adUnitId, const std::string& message) = 0;
};

class AdShowListener {
 public:
  virtual ~AdShowListener() = default;
  virtual void OnAdShowStart(const std::string& adUnitId) = 0;
  virtual void OnAdShowClick(const std::string& adUnitId) = 0;
  virtual void OnAdShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
  virtual void OnAdShowFailure(const std::string& adUnitId, const std::string& message) = 0;
};

class AdNetwork {
 public:
  static bool isInitialized();
  static void Initialize(const std::string& gameId, bool testMode);
  static void Load(const std::string& adUnitId, AdLoadListener* listener);
  static void Show(const std::string& adUnitId, AdShowListener* listener);
};

}  // namespace engine

// The ad network's client as the game uses it: initialise with a game id,
// load an ad unit, show it, with listener callbacks for every step.
//
// AdNetwork is a static front for one AdNetworkClient. By default that is the
// game's own house network (HouseAdNetwork): its "videos" are full-screen
// promotion cards of the game itself, played by the engine. Tests put a
// client of their own in with Use().
//
// Lifecycle and threads: everything on the main thread. Callbacks never run
// inside the call that asked for them: they come from Update(), which the
// engine calls once per frame. A listener that is an engine object (a
// component) and has been destroyed by then is skipped.
#pragma once

#include <memory>
#include <string>

namespace engine {

enum class ShowCompletionState { Completed, Skipped, Unknown };

// Error names as the network reports them in its callbacks.
namespace AdErrors {
inline constexpr const char* kNotInitialized = "NOT_INITIALIZED";
inline constexpr const char* kNoFill = "NO_FILL";
inline constexpr const char* kNotReady = "NOT_READY";
inline constexpr const char* kVideoPlayerError = "VIDEO_PLAYER_ERROR";
inline constexpr const char* kInvalidArgument = "INVALID_ARGUMENT";
}  // namespace AdErrors

class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
};

class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void OnAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& adUnitId, const std::string& error, const std::string& message) = 0;
};

class AdShowListener {
 public:
  virtual ~AdShowListener() = default;
  virtual void OnAdShowStart(const std::string& adUnitId) = 0;
  virtual void OnAdShowClick(const std::string& adUnitId) = 0;
  virtual void OnAdShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
  virtual void OnAdShowFailure(const std::string& adUnitId, const std::string& error, const std::string& message) = 0;
};

class AdNetworkClient {
 public:
  virtual ~AdNetworkClient() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                          AdInitListener* listener) = 0;
  virtual void Load(const std::string& adUnitId, AdLoadListener* listener) = 0;
  virtual void Show(const std::string& adUnitId, AdShowListener* listener) = 0;
  // Once per frame, on the main thread.
  virtual void Update() {}
  // What the client carries from one ad to the next, as text, so that a run
  // replayed alone finds the network as the recorded run did ("" for none).
  virtual std::string State() const { return ""; }
  virtual void Resume(const std::string& /*state*/) {}
};

class AdNetwork {
 public:
  static bool isInitialized();
  static void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                         AdInitListener* listener);
  static void Load(const std::string& adUnitId, AdLoadListener* listener);
  static void Show(const std::string& adUnitId, AdShowListener* listener);
  static void Update();
  static std::string State() { return Client().State(); }
  static void Resume(const std::string& state) { Client().Resume(state); }

  // The client in use (the house network unless a test put another in).
  static AdNetworkClient& Client();
  static void Use(std::unique_ptr<AdNetworkClient> client);
  // Back to a fresh house network with its default settings.
  static void Reset();
};

}  // namespace engine

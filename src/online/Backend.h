// The game's calls to its backend (cloud functions, ad reports, events):
// fire-and-forget requests answered later on the main thread. Every call
// first checks the profile's login flag and does nothing while offline.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace zupi {

class Backend {
 public:
  using OnResult = std::function<void(const nlohmann::json& result)>;
  using OnError = std::function<void(const std::string& message)>;

  // Runs a cloud function by name with its JSON argument.
  static void ExecuteCloudScript(const std::string& functionName, const nlohmann::json& argument,
                                 OnResult ok = {}, OnError error = {});
  // Reports a rewarded-ad view (placement id, reward id).
  static void RewardAdActivity(const std::string& placementId, const std::string& rewardId, OnResult ok = {},
                               OnError error = {});
  // Writes a player event ("title.<id>.on_game_start" and its body).
  static void WritePlayerEvent(const std::string& eventName, const nlohmann::json& body);

  // How many calls were skipped because there was no login (tests, summaries).
  static inline int skippedOffline = 0;
};

}  // namespace zupi

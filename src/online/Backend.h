// The game's calls to its backend (cloud functions, ad reports, events):
// fire-and-forget requests answered later on the main thread. Every call
// goes through WhenOnline, so nothing is sent while offline.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/backend/Connection.h"

namespace zupi {

class Backend {
 public:
  using OnResult = std::function<void(const nlohmann::json& result)>;
  using OnError = std::function<void(const std::string& message)>;

  // Runs a cloud function by name with its JSON argument. `ok` receives the
  // service's answer record: "function", "result", and "error" when the
  // function itself refused (a script error, not a failed call). Whether the
  // call also writes a player event follows the title's contract.
  static void ExecuteCloudScript(const std::string& functionName, const nlohmann::json& argument, OnResult ok = {},
                                 OnError error = {});
  // Reports a rewarded-ad view (placement id, reward id).
  static void RewardAdActivity(const std::string& placementId, const std::string& rewardId, OnResult ok = {},
                               OnError error = {});
  // Reports a step of a rewarded ad ("Opened", "Closed", "Start", "End").
  static void ReportAdActivity(const std::string& placementId, const std::string& rewardId, const std::string& activity,
                               OnResult ok = {}, OnError error = {});
  // Writes a player event ("title.<id>.on_game_start" and its body).
  static void WritePlayerEvent(const std::string& eventName, const nlohmann::json& body, OnResult ok = {},
                               OnError error = {});

  // Opens a run on the service as the hero starts one, under the game's own
  // `runId` when it names one; `ok` receives the answer with the "runId" the
  // run's report names. A daily challenge run names the day's challenge
  // (`daily`), and the answer says whether it counts.
  static void StartRun(OnResult ok = {}, OnError error = {}, const std::string& runId = "",
                       const nlohmann::json* daily = nullptr);

  // Cloud functions whose call also writes a player event.
  static bool FunctionWritesEvent(const std::string& functionName);
  // The backend's error report as one line: status, code, name and message.
  static std::string ErrorReport(const engine::backend::Answer& a);
  // The one guard of every backend-facing call: runs `send` with the client
  // when the login has succeeded and there is a connection, and otherwise
  // sends nothing (the game then plays on its local profile).
  enum class Reach { sent, notLoggedIn, noConnection };
  static Reach WhenOnline(const std::function<void(engine::backend::Client&)>& send);
  // The same guard for a caller that branches on it: the client when
  // WhenOnline would send, none otherwise.
  static engine::backend::Client* LoggedInClient();
  // The client regardless of the login (the login itself, and WhenOnline).
  static engine::backend::Client* Client() { return engine::backend::Connection::client(); }

  // How many of the calls above were skipped because there was no login (tests).
  static inline int skippedOffline = 0;
};

}  // namespace zupi

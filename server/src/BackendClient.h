// The game's client of the backend service. Requests are queued and sent by
// one worker thread in the order they were made; answers wait until the
// game's main thread calls Poll(), which runs their callbacks there. Nothing
// here blocks a frame: Send only queues.
//
// Two transports share this interface: in-process (the service runs inside
// the game on a local SQLite file, the default: no server needed to play) and
// HTTP (when a server address is set). MakeBackendClient picks one from the
// settings. Lifecycle: create once, Send/Poll from one thread, destroy to stop
// the worker (answers not yet polled are dropped, their callbacks never run).
// The session token of the last successful login is kept by the client and
// sent with every later request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "LocalAccount.h"

namespace zupi::backend {

class BackendService;

struct BackendError {
  int status = 0;  // HTTP-like status; 0 when the service could not be reached
  int code = 0;    // the service's error code (1058: name not available)
  std::string name;
  std::string message;
};

struct BackendAnswer {
  bool ok = false;
  nlohmann::json data;  // the route's answer record when ok
  BackendError error;   // when not ok
};

using BackendCallback = std::function<void(const BackendAnswer&)>;

struct BackendClientSettings {
  // "host:port" or "http://host:port"; empty keeps the service in-process.
  std::string serverAddress;
  std::string serverSecret;
  // In-process only: the database file and the folder of the title's data files.
  std::string databasePath = "zupi-backend.db";
  std::string dataDir = "assets/data/backend";
  // In-process only: the title whose player events the service accepts.
  std::string titleId;
  // In-process only: the service's clock, milliseconds since 1970 (UTC); empty
  // is the system clock. The service credits run reports with no more play
  // than the wall time it has seen, so a headless run that plays faster than
  // real time gives a clock that moves with its game time.
  std::function<std::int64_t()> clock;
  // In-process only: the zupi-verify executable whose workers play a run
  // report's replay again before its score enters the board; empty puts
  // every accepted report on the board (a build without the verifier).
  std::string verifierPath;
};

class BackendClient {
 public:
  virtual ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Queues a request for a route of server/README.md; `done` may be empty.
  void Send(const std::string& route, const nlohmann::json& body, BackendCallback done);
  // Runs the callbacks of the answers that arrived; returns how many ran.
  int Poll();
  // Requests sent or answered but not yet delivered by Poll.
  std::size_t Pending() const;
  // Waits until every request sent so far has its answer ready for Poll, or
  // `seconds` passed; true when all are ready. Lets a headless run deliver
  // each answer at the first frame after its request, whatever the threads do.
  bool WaitAnswered(double seconds) const;
  bool HasSession() const;
  std::string PlayerId() const;
  // False once the last exchange could not reach the service (status 0);
  // true again after any answer from it. True before the first exchange.
  bool Reachable() const;

  // What the device holds of its account, offered before the login: the
  // in-process service makes the account again from it when it had to start
  // a new database because its file was damaged (LocalAccount.h). The HTTP
  // transport ignores it: a remote service never takes a balance from a game.
  virtual void OfferLocalAccount(const LocalAccount& account);
  // Lines for the game's log that the transport gathered on its worker
  // (what opening the in-process service had to repair), each handed out once.
  std::vector<std::string> TakeNotes();

  // The operations the game uses, one per route.
  void Login(const std::string& deviceId, bool createAccount, bool getProfile, BackendCallback done);
  void ReadTitleData(const std::vector<std::string>& keys, BackendCallback done);
  void ReadCatalog(BackendCallback done);
  void ReadInventory(BackendCallback done);
  // An empty request id makes a fresh one; reuse one to retry without buying twice.
  void Purchase(const std::string& itemId, const std::string& currency, std::int64_t price, std::string requestId,
                BackendCallback done);
  void Consume(const std::string& instanceId, std::int64_t count, BackendCallback done);
  void ReadPlayerData(const std::vector<std::string>& keys, BackendCallback done);
  // A value of none removes the key.
  void WritePlayerData(const std::vector<std::pair<std::string, std::optional<std::string>>>& values,
                       BackendCallback done);
  void ChangeDisplayName(const std::string& name, BackendCallback done);
  void FindAccountByName(const std::string& displayName, BackendCallback done);
  void SetAvatarUrl(const std::string& url, BackendCallback done);
  void WritePlayerEvent(const std::string& eventName, nlohmann::json body, BackendCallback done);
  void ReadLeaderboard(const std::string& statistic, int startPosition, int maxResults, BackendCallback done);
  void ReadLeaderboardAround(const std::string& statistic, int maxResults, BackendCallback done);
  // The main board's first players with their best height in an endless world (1..3).
  void ReadBoardHeights(int world, BackendCallback done);
  void ReadAdPlacements(const std::string& appId, const std::string& placementName, BackendCallback done);
  // activity: "Opened", "Closed", "Start" or "End".
  void ReportAdActivity(const std::string& placementId, const std::string& rewardId, const std::string& activity,
                        BackendCallback done);
  void RewardAdView(const std::string& placementId, const std::string& rewardId, BackendCallback done);
  void RunCloudFunction(const std::string& name, nlohmann::json args, bool generateEvent, BackendCallback done);
  // Opens a run; the answer's "runId" is named in the run's report. With a
  // `runId` of the game's own the service opens the run under that id. A
  // daily challenge run names its day's challenge ({date, seed, world}); the
  // answer then says whether it is the day's counted attempt ("daily").
  void StartRun(BackendCallback done, const std::string& runId = "", nlohmann::json daily = nullptr);
  // A change of the Diamantitos with its reason ("run", "power-up", "item"),
  // what it refers to and its request id (applied once).
  void ChangeDiamantitos(const std::string& requestId, const std::string& reason, const std::string& ref,
                         std::int64_t amount, BackendCallback done);
  // Ends this client's session; later requests need a new login.
  void Logout(BackendCallback done);

 protected:
  struct Exchanged {
    int status = 0;
    std::string body;
  };

  BackendClient();
  // Subclasses start the worker at the end of their constructor and stop it at
  // the start of their destructor, so that Exchange never runs on a dead object.
  void StartWorker();
  void StopWorker();
  // Any thread; TakeNotes hands it to the game.
  void AddNote(std::string line);
  // Runs on the worker thread.
  virtual Exchanged Exchange(const std::string& route, const std::string& body, const std::string& sessionToken) = 0;

  // A transport whose answers arrive later on the thread that sent (a
  // browser's fetch, where there are no threads) starts no worker: it calls
  // StartAsync once, and then Send hands the requests to BeginExchange one at
  // a time, in order; the transport calls `finished` with each answer.
  using Finished = std::function<void(const Exchanged&)>;
  void StartAsync();
  virtual void BeginExchange(const std::string& route, const std::string& body, const std::string& sessionToken,
                             Finished finished);

 private:
  struct State;
  // Keeps the answer, the session it opened or closed and whether the service was reached.
  void Record(const std::string& route, BackendCallback done, const Exchanged& ex);
  void BeginNextAsync();
  std::unique_ptr<State> state_;
};

std::unique_ptr<BackendClient> MakeBackendClient(const BackendClientSettings& settings);
// In-process over a service the caller made (tests, tools, a game hosting several clients).
std::unique_ptr<BackendClient> MakeInProcessClient(std::shared_ptr<BackendService> service);
std::unique_ptr<BackendClient> MakeHttpClient(const std::string& serverAddress, const std::string& serverSecret = "");

}  // namespace zupi::backend

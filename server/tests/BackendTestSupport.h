// Shared fixture of the backend tests: a service on a fresh SQLite file with a
// clock the test moves, reachable in one of two ways (in-process client or
// HTTP client to a loopback server), and small synchronous helpers over the
// asynchronous client. Every contract test runs once per transport.
//
// The cluster test binary runs the same contract cases on Transport::Cluster:
// two services (as two processes would be: nothing shared in memory) over one
// PostgreSQL schema and one Redis key prefix, each behind its own HTTP server;
// new clients go to the two in turn.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BackendClient.h"
#include "BackendService.h"
#include "HttpServer.h"
#include "RequestHandler.h"

namespace zupi::backend::testing {

enum class Transport { InProcess, Http, Cluster };

// The transports this test binary runs the contract cases on.
std::vector<Transport> ContractTransports();
// Why `transport` cannot run here (the cluster's PostgreSQL or Redis missing), or "".
std::string TransportMissing(Transport transport);

// 7 March 2026, 10:00 UTC.
inline constexpr std::int64_t kStartMillis = 1772877600000LL;

std::string TransportName(const ::testing::TestParamInfo<Transport>& info);

// A logged-in player: its own client and its player id.
struct Player {
  std::unique_ptr<BackendClient> client;
  std::string id;
  nlohmann::json login;

  BackendAnswer Call(const std::string& route, nlohmann::json body = nlohmann::json::object());
  // Runs a cloud function; answers the whole call (functionResult, error).
  BackendAnswer Function(const std::string& name, nlohmann::json args = nlohmann::json::object());
  // Opens a run ("" when the service refused).
  std::string StartRun();
  // The report of the run `runId` (UpdatePartidaData with the report's figures).
  BackendAnswer Report(const std::string& runId, nlohmann::json report);
  std::int64_t Balance();
  // The inventory record of an item id, or null.
  nlohmann::json Item(const std::string& itemId);
};

// Waits (polling like the game's main loop would) for every answer of a client.
void DrainClient(BackendClient& client);
BackendAnswer AwaitAnswer(BackendClient& client, const std::string& route, nlohmann::json body);

class BackendHarness {
 public:
  explicit BackendHarness(Transport transport, ServiceConfig config = {});
  ~BackendHarness();

  std::unique_ptr<BackendClient> NewClient();
  Player Login(const std::string& deviceId);
  void Advance(std::int64_t millis) { now_ += millis; }
  void AdvanceSeconds(std::int64_t s) { now_ += s * 1000; }
  // A whole run as the game plays it: opened, its `timePlayed` passing, reported.
  BackendAnswer PlayRun(Player& p, nlohmann::json report);
  // To one minute past the next UTC midnight: always less than a session's day.
  void NextDay() { now_ = (now_ / 86'400'000 + 1) * 86'400'000 + 60'000; }
  BackendService& Service() { return *service_; }
  // Sends a raw body as the transport carries it (HTTP: a plain POST).
  ApiResponse Raw(const std::string& route, const std::string& body, const std::string& token);
  // Row count of a table, read straight from the database file.
  std::int64_t Rows(const std::string& table);
  // A fingerprint of every table's row count, to show that nothing changed.
  std::string Fingerprint();
  Transport Mode() const { return transport_; }
  // The cluster's Redis key prefix of this harness.
  std::string RedisPrefix() const { return schema_ + ":"; }

 private:
  void StartHttp(BackendService& service, std::unique_ptr<RequestHandler>& handler, std::unique_ptr<HttpServer>& server,
                 int& port);

  Transport transport_;
  std::string dbPath_;
  std::string pgUri_;  // the cluster's database (one schema per harness)
  std::string schema_;
  std::atomic<std::int64_t> now_{kStartMillis};
  std::shared_ptr<BackendService> service_;
  std::unique_ptr<RequestHandler> handler_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  // The second service of the cluster.
  std::shared_ptr<BackendService> service2_;
  std::unique_ptr<RequestHandler> handler2_;
  std::unique_ptr<HttpServer> server2_;
  int port2_ = 0;
  std::atomic<int> clients_{0};
};

class ContractTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override;
  void TearDown() override { harness_.reset(); }
  BackendHarness& H() { return *harness_; }

  std::unique_ptr<BackendHarness> harness_;
};

}  // namespace zupi::backend::testing

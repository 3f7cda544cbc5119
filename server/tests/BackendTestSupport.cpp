/*
 * Builds a complete backend for a test and tears it down again. A harness opens storage, puts one
 * service on it (two for the cluster) and, except in process, an HTTP server in front of each.
 * Players log in through clients of that harness, and their helpers send a request and poll until
 * the answer is in. Service time comes from the harness's own counter, so it moves only when a
 * test moves it, while waiting for answers uses real time.
 */
#include "BackendTestSupport.h"

#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Log.h"
#include "SqliteStorage.h"
#ifdef ZUPI_CLUSTER_TESTS
#include "PostgresStorage.h"
#include "RedisShared.h"
#include "cluster/LocalServers.h"
#endif

namespace zupi::backend::testing {
namespace {

// Log lines would drown the test output; the tests that need them install their own sink.
struct QuietLogs : ::testing::Environment {
  void SetUp() override {
    SetLogSink([](const std::string&) {});
  }
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the object and deletes it.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietLogs);

// The process id keeps parallel test processes apart and the counter keeps harnesses within one
// process apart: process 4711 gets t4711_0.db, then t4711_1.db.
std::string FreshDbPath() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() / "zupi-backend-tests";
  std::filesystem::create_directories(dir);
  return (dir / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".db")).string();
}

}  // namespace

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  switch (info.param) {
    case Transport::InProcess:
      return "InProcess";
    case Transport::Http:
      return "Http";
    case Transport::Cluster:
      return "Cluster";
  }
  return "Unknown";
}

std::vector<Transport> ContractTransports() {
#ifdef ZUPI_CLUSTER_TESTS
  return {Transport::Cluster};
#else
  return {Transport::InProcess, Transport::Http};
#endif
}

std::string TransportMissing(Transport transport) {
#ifdef ZUPI_CLUSTER_TESTS
  if (transport == Transport::Cluster && !SharedLocalServers().available) {
    return "no local PostgreSQL and Redis: " + SharedLocalServers().whyNot;
  }
#else
  (void)transport;
#endif
  return "";
}

void ContractTest::SetUp() {
  // A skip leaves harness_ null. The test body doesn't run then, and TearDown's reset does nothing
  // on null.
  if (std::string why = TransportMissing(GetParam()); !why.empty()) GTEST_SKIP() << why;
  harness_ = std::make_unique<BackendHarness>(GetParam());
}

void DrainClient(BackendClient& client) {
  // Uses the steady clock, not the harness's, so the limit of 20 real seconds holds however far a
  // test moves service time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.Pending() > 0) {
    // Sleeps only after a poll that returned 0, so a run of ready answers is taken without delay.
    if (client.Poll() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "backend answers did not arrive in time";
      return;
    }
  }
}

BackendAnswer AwaitAnswer(BackendClient& client, const std::string& route, nlohmann::json body) {
  BackendAnswer out;
  // Stays in place unless the callback overwrites it, so a caller can tell a missing answer from a
  // refusal by the service.
  out.error.name = "NoAnswer";
  client.Send(route, std::move(body), [&](const BackendAnswer& a) { out = a; });
  // Waits for everything pending on this client, so answers to requests sent earlier are delivered
  // here too.
  DrainClient(client);
  return out;
}

BackendAnswer Player::Call(const std::string& route, nlohmann::json body) {
  return AwaitAnswer(*client, route, std::move(body));
}

BackendAnswer Player::Function(const std::string& name, nlohmann::json args) {
  return Call("cloud-function", {{"function", name}, {"args", std::move(args)}});
}

std::string Player::StartRun() {
  auto a = Call("run-start");
  EXPECT_TRUE(a.ok) << a.error.message;
  return a.ok ? a.data.value("runId", "") : "";
}

BackendAnswer Player::Report(const std::string& runId, nlohmann::json report) {
  // Replaces any runId already in the report, so the argument decides which run is reported.
  report["runId"] = runId;
  return Function("UpdatePartidaData", std::move(report));
}

BackendAnswer BackendHarness::PlayRun(Player& p, nlohmann::json report) {
  std::string run = p.StartRun();
  // The clock moves between opening and reporting, so the service sees the run last as long as it
  // claims: a timePlayed of 90 adds 90,000 ms. Without that field no time passes.
  AdvanceSeconds(report.value("timePlayed", std::int64_t{0}));
  return p.Report(run, std::move(report));
}

std::int64_t Player::Balance() {
  auto a = Call("inventory");
  EXPECT_TRUE(a.ok) << a.error.message;
  // -1 stands for an answer without a "DI" balance, which keeps it distinct from a real balance of
  // 0.
  return a.data["balances"].value("DI", std::int64_t{-1});
}

nlohmann::json Player::Item(const std::string& itemId) {
  auto a = Call("inventory");
  for (const auto& item : a.data["items"]) {
    if (item["itemId"] == itemId) return item;
  }
  return nullptr;
}

BackendHarness::BackendHarness(Transport transport, ServiceConfig config)
    : transport_(transport), dbPath_(transport == Transport::Cluster ? "" : FreshDbPath()) {
  // The service reads time through this harness, so the harness must outlive it. now_ is atomic
  // because server threads may read it while the test advances it.
  config.clock = [this] { return now_.load(); };
  GameData data = LoadGameData(ZUPI_BACKEND_DATA_DIR);
  if (transport_ == Transport::Cluster) {
#ifdef ZUPI_CLUSTER_TESTS
    static std::atomic<int> counter{0};
    const LocalServers& servers = SharedLocalServers();
    // A schema of its own lets harnesses share one PostgreSQL server; the same name prefixes the
    // Redis keys.
    schema_ = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    LocalSql(servers.postgresUri, "CREATE SCHEMA " + schema_);
    // %3D is an encoded "=", needed inside a URI parameter. Connections opened with this URI
    // resolve plain table names in the harness's schema, which Rows relies on too.
    pgUri_ = servers.postgresUri + "?options=-csearch_path%3D" + schema_;
    auto redis = ConnectRedis(servers.redisAddress, schema_ + ":", 4);
    for (auto* service : {&service_, &service2_}) {
      // A copy for each service, so each gets its own ranking and limiter objects while both keep
      // the same clock.
      ServiceConfig own = config;
      own.ranking = MakeRedisRanking(redis, kMainLeaderboard);
      own.limiter = MakeRedisLimiter(redis, "player", config.rateLimitPerSecond, config.rateLimitBurst);
      *service = std::make_shared<BackendService>(OpenPostgresStorage(pgUri_, 4), data, own);
    }
    StartHttp(*service_, handler_, server_, port_);
    StartHttp(*service2_, handler2_, server2_, port2_);
#else
    throw std::runtime_error("the cluster transport is in the cluster test binary only");
#endif
    return;
  }
  std::shared_ptr<Storage> storage = OpenSqliteStorage(dbPath_);
  service_ = std::make_shared<BackendService>(storage, std::move(data), config);
  if (transport_ == Transport::Http) StartHttp(*service_, handler_, server_, port_);
}

void BackendHarness::StartHttp(BackendService& service, std::unique_ptr<RequestHandler>& handler,
                               std::unique_ptr<HttpServer>& server, int& port) {
  handler = std::make_unique<RequestHandler>(service);
  HttpServerOptions options;
  options.logRequests = false;
  // Every test client shares 127.0.0.1.
  options.loginsPerSecondPerAddress = 0;
  // Raised to the overall limit, so neither narrower cap can be reached before the total one.
  options.maxConnectionsPerAddress = options.maxConnections;
  options.maxConnectionsPerNetwork = options.maxConnections;
  server = std::make_unique<HttpServer>(*handler, options);
  // Kept because clients and Raw need the port that Start reports.
  port = server->Start();
}

// Each server goes before its handler and each handler before its service, since each was built on
// the next. Resetting them here, not leaving it to member destruction, ends them before their
// schema or database file is removed.
BackendHarness::~BackendHarness() {
  server2_.reset();
  handler2_.reset();
  service2_.reset();
  server_.reset();
  handler_.reset();
  service_.reset();
  std::error_code ec;
#ifdef ZUPI_CLUSTER_TESTS
  if (!schema_.empty()) {
    try {
      // A failed drop is swallowed, because an exception leaving a destructor would end the test
      // process.
      LocalSql(SharedLocalServers().postgresUri, "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
    }
  }
#endif
  // SQLite may leave write-ahead log and shared-memory files beside the database. The error code
  // form of remove doesn't throw when one of them is absent.
  if (!dbPath_.empty())
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath_ + suffix, ec);
}

std::unique_ptr<BackendClient> BackendHarness::NewClient() {
  if (transport_ == Transport::Cluster) {
    // The counter is read before it grows: the first client gets port_, the second port2_, the
    // third port_ again.
    int port = clients_++ % 2 == 0 ? port_ : port2_;
    return MakeHttpClient("127.0.0.1:" + std::to_string(port));
  }
  if (transport_ == Transport::Http) return MakeHttpClient("127.0.0.1:" + std::to_string(port_));
  return MakeInProcessClient(service_);
}

Player BackendHarness::Login(const std::string& deviceId) {
  Player p;
  p.client = NewClient();
  auto a = AwaitAnswer(*p.client, "login", {{"deviceId", deviceId}, {"createAccount", true}, {"includeProfile", true}});
  EXPECT_TRUE(a.ok) << a.error.message;
  p.id = a.data.value("playerId", "");
  p.login = a.data;
  return p;
}

ApiResponse BackendHarness::Raw(const std::string& route, const std::string& body, const std::string& token) {
  // Skips the client layer, so a test can send malformed bodies. Over HTTP the request goes to
  // port_, which in the cluster is the first service.
  if (transport_ == Transport::InProcess) return RequestHandler(*service_).Handle(route, body, token);
  httplib::Client http("127.0.0.1", port_);
  auto res = http.Post(("/v1/" + route).c_str(), {{"X-Zupi-Session", token}}, body, "application/json");
  // Status 0 means no HTTP response arrived at all.
  if (!res) return {0, nullptr};
  // Parses without exceptions: a body that isn't JSON becomes a discarded value, and the status
  // still reaches the test.
  return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
}

std::int64_t BackendHarness::Rows(const std::string& table) {
#ifdef ZUPI_CLUSTER_TESTS
  if (transport_ == Transport::Cluster) return std::stoll(LocalSql(pgUri_, "SELECT COUNT(*) FROM " + table));
#endif
  // Opens a separate read-only connection, so it counts committed rows and not what the service
  // holds in memory. An unknown table or a failed open gives -1.
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string sql = "SELECT COUNT(*) FROM " + table;
  std::int64_t n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    n = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return n;
}

// Gives text such as "players=1 balances=1 " to compare before and after a call. It reflects row
// counts, not row contents, and a new table has to be added to this list to be covered.
std::string BackendHarness::Fingerprint() {
  std::string out;
  for (const char* t : {"players", "balances", "ledger", "items", "purchases", "player_data", "statistics",
                        "run_reports", "player_events", "ad_activity", "ad_views"}) {
    out += std::string(t) + "=" + std::to_string(Rows(t)) + " ";
  }
  return out;
}

}  // namespace zupi::backend::testing

// Several zupi-backend processes over one PostgreSQL database and one Redis:
// races that a single process settles under its own lock must settle the same
// across processes, a session works on any of them, the leaderboard reads the
// same from each, and a process killed during a purchase load loses no
// purchase it answered.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BackendTestSupport.h"
#include "PostgresStorage.h"
#include "RedisShared.h"
#include "Schema.h"
#include "SqlText.h"
#include "cluster/LocalServers.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// Forks and execs server executables, drives them over HTTP, then reads the database with SQL to
// see what was really stored. The ClusterProcesses fixture gives each test a new schema and uses
// its name as the Redis prefix too, so both processes of a test share their state while tests stay
// apart. Test bodies pick a process by index, and the index wraps, so neighbouring indexes land on
// different processes. The last two tests start no executable: they call the Redis and storage
// code directly, with two connections or six threads in place of processes.
struct Answer {
  int status = 0;  // 0: no answer (connection refused or cut)
  // Null when there was no answer, a discarded value when the answer was not JSON. Neither is an
  // object, so check before reading a field.
  json body;
};

// Makes a client per call, so threads can post at the same time without sharing a connection. A
// failure comes back as a value, not an exception; an empty token sends no session header.
Answer Post(int port, const std::string& route, const json& body, const std::string& token = "") {
  httplib::Client http("127.0.0.1", port);
  http.set_connection_timeout(5);
  http.set_read_timeout(20);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("X-Zupi-Session", token);
  auto res = http.Post(("/v1/" + route).c_str(), headers, body.dump(), "application/json");
  if (!res) return {};
  // Parsing with exceptions off matters on the load threads: an exception leaving a std::thread
  // would end the whole test binary.
  return {res->status, json::parse(res->body, nullptr, false)};
}

class ClusterProcesses : public ::testing::Test {
 protected:
  // A skip or a fatal failure here keeps the test body from running, but TearDown still runs and
  // must cope with a half-made fixture.
  void SetUp() override {
    const LocalServers& servers = SharedLocalServers();
    if (!servers.available) GTEST_SKIP() << "no local PostgreSQL and Redis: " << servers.whyNot;
    static int counter = 0;
    // The pid separates test binaries running together and the counter separates tests within one,
    // as in p4242_0 and p4242_1. The leading letter makes it a valid SQL name without quotes.
    schema_ = "p" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    LocalSql(servers.postgresUri, "CREATE SCHEMA " + schema_);
    // %3D is an encoded "=", which libpq decodes to the option -csearch_path=p4242_0. Unqualified
    // table names then resolve inside this test's schema.
    uri_ = servers.postgresUri + "?options=-csearch_path%3D" + schema_;
    for (int i = 0; i < 2; ++i) Start();
  }

  void TearDown() override {
    // The processes go first: a connection still holding locks on the tables could make DROP
    // SCHEMA wait.
    for (auto& p : procs_) Kill(p, SIGTERM);
    // Empty when SetUp skipped before choosing a name; there is then nothing to drop.
    if (!schema_.empty()) {
      try {
        LocalSql(SharedLocalServers().postgresUri, "DROP SCHEMA " + schema_ + " CASCADE");
      } catch (...) {
      }
    }
  }

  struct Proc {
    // -1 while there is no process to signal; Kill sets it back after reaping.
    pid_t pid = -1;
    int port = 0;
  };

  // Returns once the process serves requests. It joins procs_ only then, so Port gives addresses
  // that have answered.
  void Start() {
    Proc p;
    p.port = FreeLoopbackPort();
    std::string listen = "127.0.0.1:" + std::to_string(p.port);
    // Equal for both processes of a test, since they have to meet on the same Redis keys.
    std::string prefix = schema_ + ":";
    const std::string redis = SharedLocalServers().redisAddress;
    // The strings above are built before the fork, leaving the child little more to do than
    // redirect stderr and exec.
    p.pid = fork();
    if (p.pid == 0) {
      int fd = ::open("/dev/null", O_WRONLY);
      dup2(fd, 2);
      // The run reports below claim play far faster than real time passes.
      execl(ZUPI_BACKEND_EXE, "zupi-backend", "--db", uri_.c_str(), "--redis", redis.c_str(), "--redis-prefix",
            prefix.c_str(), "--listen", listen.c_str(), "--data", ZUPI_BACKEND_DATA_DIR, "--player-rate", "0",
            "--login-rate", "0", "--connections-per-address", "4000", "--play-clock-tolerance-ms", "100000000",
            static_cast<char*>(nullptr));
      // Reached only if execl failed. _exit skips the exit handlers and static destructors copied
      // from the test binary, which exit would run a second time in the child.
      _exit(127);
    }
    // Up once /health answers (at most 20 s).
    httplib::Client http("127.0.0.1", p.port);
    // 0 s plus 200000 µs, so one attempt to connect gives up after 0.2 s.
    http.set_connection_timeout(0, 200000);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      auto res = http.Get("/health");
      up = res && res->status == 200;
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(up) << "zupi-backend did not start on " << listen;
    procs_.push_back(p);
  }

  // Sends the signal, polls for up to 200 x 25 ms = 5 s, then falls back to SIGKILL. The process
  // has been reaped on return, and a second call does nothing, so TearDown can pass over one that
  // a test already killed.
  static void Kill(Proc& p, int sig) {
    // This guard is vital: kill(-1, sig) would signal every process the user is allowed to signal.
    if (p.pid <= 0) return;
    kill(p.pid, sig);
    for (int i = 0; i < 200; ++i) {
      // With WNOHANG waitpid gives 0 while the child still runs, and its pid once it has ended and
      // been reaped.
      if (waitpid(p.pid, nullptr, WNOHANG) == p.pid) {
        p.pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(p.pid, SIGKILL);
    // Can block without a time limit, because SIGKILL cannot be caught or ignored.
    waitpid(p.pid, nullptr, 0);
    p.pid = -1;
  }

  // With two processes, even indexes reach the first and odd ones the second. A killed process
  // keeps its place, so its port is still handed out and posts to it come back with status 0.
  int Port(int i) const { return procs_[std::size_t(i) % procs_.size()].port; }

  // Logs a device in on process `i`: (player id, session token).
  std::pair<std::string, std::string> Login(int i, const std::string& device) {
    auto a = Post(Port(i), "login", {{"deviceId", device}, {"createAccount", true}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return {a.body.value("playerId", ""), a.body.value("sessionToken", "")};
  }

  // Goes through uri_, so table names mean this test's schema.
  std::string Sql(const std::string& sql) { return LocalSql(uri_, sql); }

  std::string schema_;
  std::string uri_;
  std::vector<Proc> procs_;
};

// The request id identifies the purchase: a repeated id is a replay, so each purchase meant to
// count needs its own.
json Buy(const std::string& item, std::int64_t price, const std::string& request) {
  return {{"itemId", item}, {"currency", "DI"}, {"price", price}, {"requestId", request}};
}

TEST_F(ClusterProcesses, FiftyPurchasesOverTwoProcessesEndOnTheExactBalanceAndAReplayBuysOnce) {
  auto [player, token] = Login(0, "device-rush");
  Sql("UPDATE balances SET amount = 1000 WHERE player_id = '" + player + "'");
  constexpr int kBuyers = 50;  // 50 x 25 = 1250 > 1000: exactly 40 go through
  std::atomic<int> ok{0}, poor{0}, other{0};
  std::vector<std::thread> buyers;
  std::vector<json> answers(kBuyers);
  for (int i = 0; i < kBuyers; ++i) {
    // The session made on the first process is good on the second. (token is
    // captured by name: clang 14, which scripts/tidy runs, cannot capture a
    // structured binding.)
    buyers.emplace_back([&, i, &token = token] {
      auto a = Post(Port(i), "purchase", Buy("Chocolate", 25, "rush-" + std::to_string(i)), token);
      if (a.status == 200) {
        ++ok;
        answers[std::size_t(i)] = a.body;
      } else if (a.body.is_object() && a.body["error"].value("code", 0) == 1003) {
        ++poor;
      } else {
        ++other;
      }
    });
  }
  for (auto& t : buyers) t.join();
  EXPECT_EQ(ok, 40);
  EXPECT_EQ(poor, 10);
  EXPECT_EQ(other, 0);
  for (int i : {0, 1}) {
    auto inv = Post(Port(i), "inventory", json::object(), token);
    EXPECT_EQ(inv.body["balances"]["DI"], 0) << "process " << i;
  }
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM purchases"), "40");
  EXPECT_EQ(Sql("SELECT MIN(amount) FROM balances"), "0");

  // A request id that went through, replayed on the other process: the first answer, nothing bought.
  int first = 0;
  while (answers[std::size_t(first)].is_null()) ++first;
  Sql("UPDATE balances SET amount = 100 WHERE player_id = '" + player + "'");
  auto replay = Post(Port(first + 1), "purchase", Buy("Chocolate", 25, "rush-" + std::to_string(first)), token);
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body, answers[std::size_t(first)]);
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM purchases"), "40");
  EXPECT_EQ(Sql("SELECT amount FROM balances WHERE player_id = '" + player + "'"), "100");
}

TEST_F(ClusterProcesses, FiftyPlayersRacingForOneNameOverTwoProcessesGiveOneWinner) {
  constexpr int kPlayers = 50;
  std::vector<std::string> tokens;
  for (int i = 0; i < kPlayers; ++i) tokens.push_back(Login(i, "device-name-" + std::to_string(i)).second);
  std::atomic<int> won{0}, taken{0};
  std::vector<std::thread> racers;
  for (int i = 0; i < kPlayers; ++i) {
    // Different spellings that fold to one name.
    racers.emplace_back([&, i] {
      auto a = Post(Port(i), "display-name", {{"displayName", i % 2 ? "CAMPEÓN" : "campeón"}}, tokens[std::size_t(i)]);
      if (a.status == 200) ++won;
      if (a.status == 409) ++taken;
    });
  }
  for (auto& t : racers) t.join();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(taken, kPlayers - 1);
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM players WHERE name_key IS NOT NULL"), "1");
}

TEST_F(ClusterProcesses, TheLeaderboardReadsTheSameFromEitherProcess) {
  // Scores reported on alternating processes, with a tie that the earlier report wins.
  const std::vector<std::int64_t> points = {900, 4000, 2500, 4000, 100, 7000, 2500, 3100};
  std::vector<std::pair<std::string, std::string>> players;
  for (std::size_t i = 0; i < points.size(); ++i) {
    players.push_back(Login(int(i), "device-board-" + std::to_string(i)));
    auto run = Post(Port(int(i) + 1), "run-start", json::object(), players[i].second);
    ASSERT_EQ(run.status, 200) << run.body.dump();
    json report = {{"date", "2026.3.7"},  {"timePlayed", 30}, {"numEnemiesKills", 1},
                   {"points", points[i]}, {"height", 50},     {"runId", run.body["runId"]}};
    auto a =
        Post(Port(int(i)), "cloud-function", {{"function", "UpdatePartidaData"}, {"args", report}}, players[i].second);
    ASSERT_EQ(a.status, 200) << a.body.dump();
    ASSERT_TRUE(a.body["result"].value("accepted", false)) << a.body.dump();
  }
  json top[2], around[2];
  for (int i : {0, 1}) {
    top[i] = Post(Port(i), "leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 100}},
                  players[0].second)
                 .body["rows"];
    around[i] = Post(Port(i), "leaderboard-around", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 3}},
                     players[3].second)
                    .body["rows"];
  }
  ASSERT_EQ(top[0].size(), points.size());
  EXPECT_EQ(top[0], top[1]);
  EXPECT_EQ(around[0], around[1]);
  std::vector<std::string> order;
  for (const auto& row : top[0]) order.push_back(row["playerId"]);
  // 7000, then the two 4000s in the order reached (player 1 before player 3), ...
  EXPECT_EQ(order[0], players[5].first);
  EXPECT_EQ(order[1], players[1].first);
  EXPECT_EQ(order[2], players[3].first);
  EXPECT_EQ(top[0][7]["value"], 100);
  ASSERT_EQ(around[0].size(), 3u);
  EXPECT_EQ(around[0][1]["playerId"], players[3].first);
}

TEST_F(ClusterProcesses, KillingOneProcessDuringPurchasesLosesNoAnsweredPurchase) {
  auto [player, token] = Login(0, "device-load");
  Sql("UPDATE balances SET amount = 1000000 WHERE player_id = '" + player + "'");
  constexpr int kThreads = 8;
  constexpr int kPerThread = 60;
  std::mutex mutex;
  std::set<std::string> answered;
  std::atomic<int> sent{0}, afterKill{0};
  std::atomic<bool> killed{false};
  std::vector<std::thread> load;
  for (int t = 0; t < kThreads; ++t) {
    load.emplace_back([&, t, &token = token] {
      for (int i = 0; i < kPerThread; ++i) {
        std::string id = "load-" + std::to_string(t) + "-" + std::to_string(i);
        int proc = (t + i) % 2;
        ++sent;
        auto a = Post(Port(proc), "purchase", Buy("Alubia", 20, id), token);
        if (a.status != 200) continue;
        std::lock_guard lock(mutex);
        answered.insert(id);
        if (killed && proc == 1) ++afterKill;
      }
    });
  }
  // Kill the first process in the middle of the load (bounded wait).
  for (int i = 0; i < 400 && sent < kThreads * kPerThread / 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Kill(procs_[0], SIGKILL);
  killed = true;
  for (auto& th : load) th.join();

  EXPECT_GT(afterKill, 0) << "the surviving process kept serving";
  std::int64_t rows = std::stoll(Sql("SELECT COUNT(*) FROM purchases"));
  EXPECT_GE(rows, std::int64_t(answered.size()));
  for (const auto& id : answered) {
    ASSERT_EQ(Sql("SELECT COUNT(*) FROM purchases WHERE request_id = '" + id + "'"), "1") << id;
  }
  // Every purchase committed whole: its debit, its ledger row and its uses.
  EXPECT_EQ(Sql("SELECT amount FROM balances WHERE player_id = '" + player + "'"), std::to_string(1000000 - 20 * rows));
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM ledger WHERE reason = 'purchase'"), std::to_string(rows));
  auto inv = Post(Port(1), "inventory", json::object(), token);
  ASSERT_EQ(inv.status, 200);
  EXPECT_EQ(inv.body["balances"]["DI"], 1000000 - 20 * rows);
}

// Two connections to Redis stand for two processes.
// After Redis restarted (it keeps nothing on disk) the served board missed
// players until a backend restarted, with nothing logged. Every process
// notices the board's mark gone and puts the rows back from PostgreSQL.
TEST(RedisShared, ABoardLostWithRedisIsRebuiltFromPostgres) {
  if (!SharedLocalServers().available) GTEST_SKIP() << "no local PostgreSQL and Redis";
  BackendHarness h(Transport::Cluster);
  std::vector<Player> players;
  for (int i = 0; i < 6; ++i) {
    players.push_back(h.Login("device-lost-board-" + std::to_string(i)));
    ASSERT_TRUE(h.PlayRun(players.back(), {{"timePlayed", 10}, {"points", 100 * (i + 1)}}).ok);
  }
  auto rows = [&] { return h.Service().ReadLeaderboard(kMainLeaderboard, 0, 100)["rows"].size(); };
  ASSERT_EQ(rows(), 6u);
  EXPECT_FALSE(h.Service().RebuildLostBoard());

  const std::string address = SharedLocalServers().redisAddress;
  redisContext* r =
      redisConnect(address.substr(0, address.rfind(':')).c_str(), std::stoi(address.substr(address.rfind(':') + 1)));
  ASSERT_TRUE(r && !r->err);
  for (const char* key : {"board:", "board-members:", "board-filled:"}) {
    std::string name = h.RedisPrefix() + key + kMainLeaderboard;
    freeReplyObject(redisCommand(r, "DEL %b", name.data(), name.size()));
  }
  redisFree(r);
  // The top read just before is served for up to the hot-read age.
  h.Advance(ServiceConfig{}.hotReadMaxAgeMs);
  EXPECT_EQ(rows(), 0u);
  EXPECT_TRUE(h.Service().RebuildLostBoard());
  EXPECT_EQ(rows(), 6u);
  EXPECT_FALSE(h.Service().RebuildLostBoard());
}

TEST(RedisShared, ProcessesShareOneBudgetAndALateOlderChangeDoesNotUndoANewerOne) {
  const LocalServers& servers = SharedLocalServers();
  if (!servers.available) GTEST_SKIP() << "no local Redis: " << servers.whyNot;
  const std::string prefix = "r" + std::to_string(getpid()) + ":";
  auto a = ConnectRedis(servers.redisAddress, prefix, 1);
  auto b = ConnectRedis(servers.redisAddress, prefix, 1);

  auto budgetA = MakeRedisLimiter(a, "player", 1, 3);
  auto budgetB = MakeRedisLimiter(b, "player", 1, 3);
  const std::int64_t t = 1'000'000;
  EXPECT_TRUE(budgetA->Allow("p1", t));
  EXPECT_TRUE(budgetB->Allow("p1", t));
  EXPECT_TRUE(budgetA->Allow("p1", t));
  EXPECT_FALSE(budgetB->Allow("p1", t)) << "the burst of 3 is spent, whichever process asks";
  EXPECT_TRUE(budgetB->Allow("p2", t)) << "budgets are per key";
  EXPECT_TRUE(budgetA->Allow("p1", t + 1000)) << "one token back after a second";
  EXPECT_FALSE(budgetB->Allow("p1", t + 1000));

  auto boardA = MakeRedisRanking(a, "board-test");
  auto boardB = MakeRedisRanking(b, "board-test");
  boardA->Put("p1", 100, 5);
  boardB->Put("p1", 50, 3);   // older, applied late by the other process
  boardB->Put("p2", 100, 7);  // the same score reached later ranks after
  boardA->Put("p3", 300, 8);
  auto rows = boardB->Range(0, 10);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].playerId, "p3");
  EXPECT_EQ(rows[1].playerId, "p1");
  EXPECT_EQ(rows[1].value, 100);
  EXPECT_EQ(rows[2].playerId, "p2");
  EXPECT_EQ(boardA->PositionOf("p2"), 2);
  EXPECT_EQ(boardA->Size(), 3u);
  auto around = boardA->Around("p3", 2);  // at the top end: the window starts at 0
  ASSERT_EQ(around.size(), 2u);
  EXPECT_EQ(around[0].playerId, "p3");
  EXPECT_EQ(around[1].position, 1);
}

// "1,2,...,N" for the latest migration N, as schema_migrations lists them.
std::string AllMigrations() {
  std::string list;
  for (int v = 1; v <= LatestPostgresMigration(ServiceSchema()); ++v) list += (v > 1 ? "," : "") + std::to_string(v);
  return list;
}

TEST(PostgresMigrations, ApplyOnceWhenProcessesStartTogether) {
  const LocalServers& servers = SharedLocalServers();
  if (!servers.available) GTEST_SKIP() << "no local PostgreSQL: " << servers.whyNot;
  const std::string schema = "m" + std::to_string(getpid());
  LocalSql(servers.postgresUri, "CREATE SCHEMA " + schema);
  const std::string uri = servers.postgresUri + "?options=-csearch_path%3D" + schema;
  // Services starting at once on an empty database: one makes the schema,
  // the others wait for it and find every version applied.
  std::atomic<int> opened{0};
  std::vector<std::thread> starts;
  for (int i = 0; i < 6; ++i) {
    starts.emplace_back([&] {
      try {
        OpenPostgresStorage(uri, 1);
        ++opened;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& t : starts) t.join();
  EXPECT_EQ(opened, 6);
  EXPECT_EQ(LocalSql(uri, "SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_migrations"),
            AllMigrations());
  // A later start over the migrated schema changes nothing and keeps the data.
  LocalSql(uri, "INSERT INTO best_records VALUES ('m', 0, 'p', 5)");
  OpenPostgresStorage(uri, 1);
  EXPECT_EQ(LocalSql(uri, "SELECT COUNT(*) FROM schema_migrations"),
            std::to_string(LatestPostgresMigration(ServiceSchema())));
  EXPECT_EQ(LocalSql(uri, "SELECT value FROM best_records"), "5");
  LocalSql(servers.postgresUri, "DROP SCHEMA " + schema + " CASCADE");
}

std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(ZUPI_BACKEND_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What the schema of `uri`'s search path holds: columns, constraints, indexes
// and sequences, with the schema's own name left out so that two compare.
std::string CatalogOf(const std::string& uri, const std::string& schema) {
  std::string text = LocalSql(uri, R"SQL(
SELECT string_agg(line, E'\n' ORDER BY line) FROM (
  SELECT format('column %s.%s %s %s null=%s default=%s', table_name, column_name, data_type,
                character_maximum_length, is_nullable, column_default) AS line
    FROM information_schema.columns WHERE table_schema = current_schema()
  UNION ALL
  SELECT format('constraint %s %s %s', c.relname, k.conname, pg_get_constraintdef(k.oid))
    FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid WHERE k.connamespace = current_schema()::regnamespace
  UNION ALL
  SELECT format('index %s', indexdef) FROM pg_indexes WHERE schemaname = current_schema()
  UNION ALL
  SELECT format('sequence %s %s', sequence_name, data_type)
    FROM information_schema.sequences WHERE sequence_schema = current_schema()
) lines)SQL");
  const std::string qualifier = Sql({schema, "."});
  for (auto at = text.find(qualifier); at != std::string::npos; at = text.find(qualifier, at)) {
    text.erase(at, qualifier.size());
  }
  return text;
}

TEST(PostgresMigrations, ADatabaseLeftAtAnEarlierMigrationEndsWithTheSchemaOfAFreshOne) {
  const LocalServers& servers = SharedLocalServers();
  if (!servers.available) GTEST_SKIP() << "no local PostgreSQL: " << servers.whyNot;
  auto newSchema = [&](const std::string& name) {
    LocalSql(servers.postgresUri, Sql({"CREATE SCHEMA ", name}));
    return Sql({servers.postgresUri, "?options=-csearch_path%3D", name});
  };
  const std::string fresh = "fresh" + std::to_string(getpid());
  const std::string freshUri = newSchema(fresh);
  OpenPostgresStorage(freshUri, 1);
  const std::string wanted = CatalogOf(freshUri, fresh);
  ASSERT_NE(wanted.find("index CREATE INDEX statistics_by_name"), std::string::npos) << wanted;

  for (int shipped : {1, 2}) {
    SCOPED_TRACE("left at migration " + std::to_string(shipped));
    const std::string name = "shipped" + std::to_string(shipped) + "_" + std::to_string(getpid());
    const std::string uri = newSchema(name);
    // The database as the builds of the shipped migrations left it, with a row.
    LocalSql(uri, "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    for (int v = 1; v <= shipped; ++v) {
      LocalSql(uri, FixtureText("postgres-migration-" + std::to_string(v) + ".sql"));
      LocalSql(uri, "INSERT INTO schema_migrations VALUES (" + std::to_string(v) + ", 0)");
    }
    LocalSql(uri, "INSERT INTO best_records VALUES ('m', 0, 'p', 5)");

    OpenPostgresStorage(uri, 1);
    EXPECT_EQ(CatalogOf(uri, name), wanted);
    EXPECT_EQ(LocalSql(uri, "SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_migrations"),
              AllMigrations());
    EXPECT_EQ(LocalSql(uri, "SELECT value FROM best_records"), "5");
    LocalSql(servers.postgresUri, Sql({"DROP SCHEMA ", name, " CASCADE"}));
  }
  LocalSql(servers.postgresUri, Sql({"DROP SCHEMA ", fresh, " CASCADE"}));
}

}  // namespace
}  // namespace zupi::backend::testing

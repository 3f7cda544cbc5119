// The backend at 1, 8 and 64 connections: logins, purchases and leaderboard
// reads per second with p50/p99 latency and the machine's cores busy meanwhile,
// for a single zupi-backend-like server over a SQLite file (started here) and,
// with --cluster, for the local cluster behind nginx (scripts/backend-cluster
// up, started with ZUPI_CLUSTER_BACKEND_ARGS="--player-rate 0" and
// ZUPI_CLUSTER_LOGIN_RATE=100000r/s). With --redis it also times
// around-player on the shared board at 10 000, 100 000 and 1 000 000 players.
//
//   bench_backend_cluster [--cluster 127.0.0.1:28090 --pg postgresql://zupi@127.0.0.1:25432/zupi
//                         --cluster-dir /tmp/zupi-cluster] [--redis 127.0.0.1:26379] [--seconds S]
// "cores" is CPU seconds per second of the servers: the bench process itself
// for the single process (its client threads included), the cluster's
// processes (PostgreSQL, Redis, the backends, nginx) from its folder's pid
// files for the cluster, with the bench's own client threads beside it.
// Before the phases 3 000 named players report a run each, so the board read
// is a real one.
// The PostgreSQL password comes from PGPASSFILE (the cluster's secrets/pgpass).
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BackendService.h"
#include "HttpServer.h"
#include "Log.h"
#include "RedisShared.h"
#include "RequestHandler.h"
#include "SqliteStorage.h"

using namespace zupi::backend;
#include "ProcStat.h"
#include "ServiceCall.h"

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

using bench::CpuSeconds;

int ParentOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string state;
  int parent = -1;
  fields >> state >> parent;
  return parent;
}

// The cluster's processes: those of its pid files and their children
// (nginx's workers, PostgreSQL's backends), read again at every phase.
std::string clusterDir;
std::vector<int> ClusterPids() {
  std::vector<int> roots;
  auto read = [&](const std::string& file) {
    std::ifstream in(file);
    int pid = 0;
    if (in >> pid && pid > 0) roots.push_back(pid);
  };
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(clusterDir, ec))
    if (e.path().extension() == ".pid") read(e.path().string());
  read(clusterDir + "/pg/data/postmaster.pid");
  std::vector<int> all = roots;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    int pid = std::atoi(e.path().filename().c_str());
    if (pid <= 0) continue;
    int parent = ParentOf(pid);
    if (std::find(roots.begin(), roots.end(), parent) != roots.end()) all.push_back(pid);
  }
  return all;
}

// CPU seconds of the servers: this process for the one over SQLite (its
// clients included), the cluster's processes otherwise.
double ServerCpu(bool cluster) {
  if (!cluster) return CpuSeconds(getpid());
  double sum = 0;
  for (int pid : ClusterPids()) sum += CpuSeconds(pid);
  return sum;
}

struct Target {
  std::string name;
  std::string host;
  int port = 0;
  // Gives a player a large balance (the bench buys far beyond the initial one).
  std::function<void(const std::string& playerId)> fund;
};

struct Post {
  httplib::Client http;
  std::string token;
  Post(const Target& t) : http(t.host, t.port) {
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(30);
  }
  int Call(const std::string& route, const json& body, json* out = nullptr) {
    return bench::CallService(http, token, route, body, out);
  }
};

std::atomic<int> deviceCounter{0};
std::string NewDevice() { return "bench-" + std::to_string(getpid()) + "-" + std::to_string(deviceCounter++); }

// `connections` threads, each with its own keep-alive connection and player,
// doing `op` for `seconds`; prints rate, p50/p99 and cores busy.
void Phase(const Target& t, const char* what, int connections, double seconds, const std::function<bool(Post&)>& op,
           bool loggedIn) {
  std::vector<std::unique_ptr<Post>> posts;
  for (int c = 0; c < connections; ++c) {
    posts.push_back(std::make_unique<Post>(t));
    if (loggedIn) {
      json a;
      int status = posts.back()->Call("login", {{"deviceId", NewDevice()}, {"createAccount", true}}, &a);
      // A limit in front (nginx) answers with a page of its own, not JSON.
      if (status != 200 || !a.is_object()) {
        std::printf("  %-9s %-22s %3d conn  login answered %d%s: the phase is skipped\n", t.name.c_str(), what,
                    connections, status, a.is_object() ? "" : " (not JSON)");
        return;
      }
      posts.back()->token = a.value("sessionToken", "");
      if (t.fund) t.fund(a.value("playerId", ""));
    }
  }
  std::mutex mutex;
  std::vector<double> micros;
  std::atomic<int> failed{0};
  bool isCluster = t.name == "cluster";
  double cpu0 = ServerCpu(isCluster), self0 = CpuSeconds(getpid());
  auto start = Clock::now();
  auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      std::vector<double> own;
      // Bounded in time and in count.
      for (int i = 0; i < 1'000'000 && Clock::now() < end; ++i) {
        auto t0 = Clock::now();
        if (!op(*posts[std::size_t(c)])) ++failed;
        own.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      }
      std::lock_guard lock(mutex);
      micros.insert(micros.end(), own.begin(), own.end());
    });
  }
  for (auto& th : threads) th.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  double cores = (ServerCpu(isCluster) - cpu0) / elapsed;
  double clientCores = (CpuSeconds(getpid()) - self0) / elapsed;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros.empty() ? 0.0 : micros[std::size_t(q * double(micros.size() - 1))] / 1000; };
  std::printf("  %-9s %-22s %3d conn  %8.0f /s  p50 %7.2f ms  p99 %7.2f ms  cores %4.1f%s%s\n", t.name.c_str(), what,
              connections, double(micros.size()) / elapsed, at(0.5), at(0.99), cores,
              isCluster ? (" (+" + std::to_string(clientCores).substr(0, 3) + " clients)").c_str() : " (with clients)",
              failed ? ("  (" + std::to_string(failed.load()) + " failed)").c_str() : "");
}

// The board the reads see: `players` named accounts, each with one reported
// run (four requests a player, well inside the per-player budget), so a top
// read carries names and avatars as the game's leaderboard does.
void FillBoard(const Target& t, int players) {
  constexpr int kThreads = 16;
  std::atomic<int> failed{0};
  auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int th = 0; th < kThreads; ++th) {
    threads.emplace_back([&, th] {
      Post p(t);
      for (int i = th; i < players; i += kThreads) {
        json a, run, out;
        p.token.clear();
        if (p.Call("login", {{"deviceId", NewDevice()}, {"createAccount", true}}, &a) != 200 || !a.is_object()) {
          ++failed;
          continue;
        }
        p.token = a.value("sessionToken", "");
        std::string name = "Perro" + std::to_string(getpid() % 100000) + "x" + std::to_string(i);
        bool ok = p.Call("display-name", {{"displayName", name}}) == 200 &&
                  p.Call("run-start", json::object(), &run) == 200 &&
                  p.Call("cloud-function",
                         {{"function", "UpdatePartidaData"},
                          {"args",
                           {{"timePlayed", 0},
                            {"numEnemiesKills", 0},
                            {"points", 100 + i},
                            {"height", 5},
                            {"runId", run.value("runId", "")}}}},
                         &out) == 200 &&
                  !out.contains("error");
        if (!ok) ++failed;
      }
    });
  }
  for (auto& th : threads) th.join();
  std::printf("  %-9s board filled: %d named players with a run in %.1f s%s\n", t.name.c_str(), players,
              std::chrono::duration<double>(Clock::now() - start).count(),
              failed ? (" (" + std::to_string(failed.load()) + " failed)").c_str() : "");
}

void Measure(const Target& t, double seconds) {
  FillBoard(t, 3000);
  for (int connections : {1, 8, 64}) {
    Phase(
        t, "logins (new accounts)", connections, seconds,
        [](Post& p) {
          return p.Call("login", {{"deviceId", NewDevice()}, {"createAccount", true}}) == 200;
        },
        false);
    std::atomic<int> request{0};
    Phase(
        t, "purchases", connections, seconds,
        [&](Post& p) {
          json body = {
              {"itemId", "Alubia"}, {"currency", "DI"}, {"price", 20}, {"requestId", "b" + std::to_string(request++)}};
          return p.Call("purchase", body) == 200;
        },
        true);
    Phase(
        t, "leaderboard top 10", connections, seconds,
        [](Post& p) {
          return p.Call("leaderboard-top", {{"statistic", kMainLeaderboard}, {"count", 10}}) == 200;
        },
        true);
  }
}

void AroundOnRedis(const std::string& address) {
  std::printf("Around-player on the shared board in Redis (15 rows, one connection):\n");
  auto redis = ConnectRedis(address, "bench-" + std::to_string(getpid()) + ":", 1);
  auto board = MakeRedisRanking(redis, kMainLeaderboard);
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<std::int64_t> points(0, 2'000'000);
  int loaded = 0;
  for (int players : {10'000, 100'000, 1'000'000}) {
    std::vector<Ranking::Change> batch;
    for (; loaded < players; ++loaded) {
      char id[17];
      std::snprintf(id, sizeof id, "%016X", loaded);
      batch.push_back({id, points(rng), loaded + 1});
    }
    auto t = Clock::now();
    board->PutMany(batch);
    double load = std::chrono::duration<double>(Clock::now() - t).count();
    std::uniform_int_distribution<int> pick(0, players - 1);
    std::vector<double> micros;
    for (int s = 0; s < 2000; ++s) {
      char id[17];
      std::snprintf(id, sizeof id, "%016X", pick(rng));
      auto t0 = Clock::now();
      auto rows = board->Around(id, 15);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      if (rows.size() != 15) std::printf("  unexpected row count\n");
    }
    std::sort(micros.begin(), micros.end());
    std::printf("  %9d players: p50 %6.1f us  p99 %6.1f us   [added %zu in %.1f s]\n", players,
                micros[micros.size() / 2], micros[std::size_t(0.99 * double(micros.size() - 1))], batch.size(), load);
  }
  // The bench's keys go away again.
  std::string prefix = "bench-" + std::to_string(getpid()) + ":";
  auto colon = address.rfind(':');
  if (redisContext* c = redisConnect(address.substr(0, colon).c_str(), std::stoi(address.substr(colon + 1)))) {
    std::string board = prefix + "board:" + kMainLeaderboard, members = prefix + "board-members:" + kMainLeaderboard;
    freeReplyObject(redisCommand(c, "DEL %s %s", board.c_str(), members.c_str()));
    redisFree(c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetLogSink([](const std::string&) {});
  std::string cluster, pg, redis;
  clusterDir = "/tmp/zupi-cluster";
  double seconds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--cluster") cluster = argv[i + 1];
    if (a == "--pg") pg = argv[i + 1];
    if (a == "--redis") redis = argv[i + 1];
    if (a == "--seconds") seconds = std::stod(argv[i + 1]);
    if (a == "--cluster-dir") clusterDir = argv[i + 1];
  }
  std::printf("Machine: %u cores. Each row: %.0f s of requests, one keep-alive connection and player per thread.\n",
              std::thread::hardware_concurrency(), seconds);

  // The single process: the service over a SQLite file behind the HTTP server.
  std::string dir = (std::filesystem::temp_directory_path() / ("zupi-cbench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  {
    ServiceConfig config;
    config.rateLimitPerSecond = 0;
    auto service = std::make_shared<BackendService>(std::shared_ptr<Storage>(OpenSqliteStorage(dir + "/b.db")),
                                                    LoadGameData(ZUPI_BACKEND_DATA_DIR), config);
    RequestHandler handler(*service);
    HttpServerOptions options;
    options.logRequests = false;
    options.loginsPerSecondPerAddress = 0;
    options.maxConnectionsPerAddress = options.maxConnections;
    HttpServer server(handler, options);
    Target single{"sqlite", "127.0.0.1", server.Start(),
                  [&](const std::string& id) { service->AdjustCurrency(id, "DI", 1'000'000'000, "bench"); }};
    std::printf("One process over SQLite (WAL file):\n");
    Measure(single, seconds);
  }
  std::filesystem::remove_all(dir);

  if (!cluster.empty()) {
    auto colon = cluster.rfind(':');
    PGconn* db = pg.empty() ? nullptr : PQconnectdb(pg.c_str());
    if (db && PQstatus(db) != CONNECTION_OK) {
      std::printf("cannot reach %s: %s", pg.c_str(), PQerrorMessage(db));
      return 1;
    }
    std::mutex dbMutex;
    Target t{"cluster", cluster.substr(0, colon), std::stoi(cluster.substr(colon + 1)), [&](const std::string& id) {
               if (!db) return;
               std::lock_guard lock(dbMutex);
               const char* params[] = {id.c_str()};
               PQclear(PQexecParams(db, "UPDATE balances SET amount = 1000000000 WHERE player_id = $1", 1, nullptr,
                                    params, nullptr, nullptr, 0));
             }};
    std::printf("The cluster behind nginx at %s:\n", cluster.c_str());
    Measure(t, seconds);
    if (db) PQfinish(db);
  }
  if (!redis.empty()) AroundOnRedis(redis);
  return 0;
}

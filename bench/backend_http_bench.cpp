// The HTTP routes of zupi-backend executables at 1, 8 and 64 connections:
// requests a second, p50/p99 latency and the cores the server process used
// (its CPU seconds from /proc per second of wall time; the clients run in
// this process and are not counted). Each server runs as its own process over
// its own SQLite file; with several servers the rows of each measurement run
// one after the other, the order turned round every round, so that all see
// the same load of the machine.
//
//   bench_backend_http --server NAME=EXE [--server NAME=EXE ...] [--data DIR]
//                      [--seconds S] [--rounds R] [--connections 1,8,64]
//                      [--routes leaderboard,player-data,inventory,purchase,run-report,data-write,login]
//                      [--json]
//
// The servers run with their default limits but one: the players' request
// budgets are kept by spreading the requests over many players (each stays
// below 20 requests a second), and the connection cap by sending from many
// loopback addresses (127.0.x.y). The per-address login budget is turned off
// (--login-rate 0): the login route sends all its logins from the few
// addresses of its connections. Its logins are of devices of their own,
// made before the measurement, since a login ends the sessions the other
// routes use.
//
// Every figure printed is the median over the rounds, beside the lowest and
// highest rate of a round. With --json the last
// line is one JSON object with every row (the rates also at their lowest and
// highest round), for bench/perf_bench.sh.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProcStat.h"
#include "ServiceCall.h"

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

using bench::CpuSeconds;

// One zupi-backend process on a free loopback port over a database of its own.
struct Server {
  std::string name;
  std::string exe;
  std::string dir;
  int pid = -1;
  int port = 0;

  void Start(const std::string& data) {
    dir =
        (std::filesystem::temp_directory_path() / ("zupi-httpbench-" + std::to_string(getpid()) + "-" + name)).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      // EXE may carry options of its own after blanks ("build/zupi-backend --readers 8").
      std::vector<std::string> words;
      std::istringstream split(exe);
      for (std::string w; split >> w;) words.push_back(w);
      for (const std::string& w : std::vector<std::string>{"--db", dir + "/b.db", "--listen", "127.0.0.1:0", "--data",
                                                           data, "--login-rate", "0"})
        words.push_back(w);
      std::vector<char*> args;
      for (auto& w : words) args.push_back(w.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    // The log's "listening" line names the port; the rest of the log (a line
    // per request) is read in large blocks and dropped on a thread, through a
    // wide pipe, so that the server never waits for its reader.
    fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
    std::string seen;
    char block[1 << 16];
    while (port == 0) {
      ssize_t n = read(out[0], block, sizeof block);
      if (n <= 0) break;
      seen.append(block, std::size_t(n));
      auto at = seen.find("event=listening");
      auto end = at == std::string::npos ? at : seen.find('\n', at);
      if (end == std::string::npos) continue;
      auto p = seen.find(" port=", at);
      if (p < end) port = std::atoi(seen.c_str() + p + 6);
      if (port == 0) break;
    }
    if (port == 0) throw std::runtime_error(name + ": " + exe + " did not start: " + seen);
    int fd = out[0];
    std::thread([fd] {
      std::vector<char> buf(1 << 20);
      while (read(fd, buf.data(), buf.size()) > 0) {
      }
      close(fd);
    }).detach();
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    std::filesystem::remove_all(dir);
  }

  // Gives every player a balance far beyond what the purchases spend, writing
  // the server's database file beside it (WAL lets a second process write).
  void FundEveryone() const {
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/b.db").c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the database");
    sqlite3_busy_timeout(db, 10000);
    char* err = nullptr;
    if (sqlite3_exec(db, "UPDATE balances SET amount = 1000000000000", nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      sqlite3_close(db);
      throw std::runtime_error("cannot fund the players: " + msg);
    }
    sqlite3_close(db);
  }
};

// Players of the measurement: logged in once, their requests spread evenly.
constexpr int kPlayers = 10240;
// Devices the login route logs in again and again, apart from the players.
constexpr int kLoginDevices = 2048;
std::string LoginDevice(std::int64_t n) { return "bench-login-" + std::to_string(n % kLoginDevices); }

struct Connection {
  httplib::Client http;
  std::string token;
  std::int64_t player = 0;  // the index of the player `token` belongs to
  std::int64_t requests = 0;
  // Requests of a connection go out from its own loopback address.
  Connection(int port, const std::string& from) : http("127.0.0.1", port) {
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(30);
    http.set_socket_options([from](int sock) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      inet_pton(AF_INET, from.c_str(), &a.sin_addr);
      [[maybe_unused]] int rc = bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
    });
  }
  int Call(const std::string& route, const json& body, json* out = nullptr) {
    return bench::CallService(http, token, route, body, out);
  }
};

struct Route {
  std::string name;
  bool write = false;
  std::function<bool(Connection&)> op;
};

std::vector<Route> AllRoutes() {
  return {
      {"leaderboard", false,
       [](Connection& c) {
         return c.Call("leaderboard-top", {{"statistic", "MainVizirVivurZupiLeaderBoard"}, {"count", 10}}) == 200;
       }},
      {"player-data", false, [](Connection& c) { return c.Call("player-data-read", json::object()) == 200; }},
      {"inventory", false, [](Connection& c) { return c.Call("inventory", json::object()) == 200; }},
      {"data-write", true,
       [](Connection& c) {
         json data = {{"maxPoints", std::to_string(c.requests++)}, {"currentSkinId", "Skin1"}};
         return c.Call("player-data-write", {{"data", data}}) == 200;
       }},
      {"login", true,
       [](Connection& c) {
         json a;
         std::string token = std::exchange(c.token, std::string());
         bool ok = c.Call("login", {{"deviceId", LoginDevice(c.player)}, {"createAccount", false}}, &a) == 200 &&
                   a.contains("sessionToken");
         c.token = token;
         return ok;
       }},
      {"purchase", true,
       [](Connection& c) {
         static std::atomic<std::int64_t> request{0};
         json body = {
             {"itemId", "Alubia"}, {"currency", "DI"}, {"price", 20}, {"requestId", "r" + std::to_string(request++)}};
         return c.Call("purchase", body) == 200;
       }},
      {"run-report", true,
       [](Connection& c) {
         // A run as the game makes it: opened, then reported.
         json run;
         if (c.Call("run-start", json::object(), &run) != 200) return false;
         json args = {{"timePlayed", 0},
                      {"numEnemiesKills", 1},
                      {"points", 100 + c.requests++ % 1000},
                      {"height", 10},
                      {"runId", run.value("runId", "")}};
         json out;
         return c.Call("cloud-function", {{"function", "UpdatePartidaData"}, {"args", args}}, &out) == 200 &&
                !out.contains("error");
       }},
  };
}

struct Row {
  double rate = 0, p50 = 0, p99 = 0, cores = 0;
  int failed = 0;
};

// `connections` threads, each with its own keep-alive connection; thread c
// sends for the players p with p % connections == c in turn.
Row Phase(const Server& s, const std::vector<std::string>& tokens, int connections, double seconds,
          const Route& route) {
  std::vector<std::unique_ptr<Connection>> conns;
  for (int c = 0; c < connections; ++c) {
    conns.push_back(std::make_unique<Connection>(s.port, "127.0.1." + std::to_string(c + 1)));
  }
  std::mutex mutex;
  std::vector<double> micros;
  std::atomic<int> failed{0};
  double cpu0 = CpuSeconds(s.pid);
  auto start = Clock::now();
  auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      std::vector<double> own;
      own.reserve(100'000);
      Connection& conn = *conns[std::size_t(c)];
      for (int i = 0; i < 2'000'000 && Clock::now() < end; ++i) {
        conn.player = (c + std::int64_t(i) * connections) % kPlayers;
        conn.token = tokens[std::size_t(conn.player)];
        auto t0 = Clock::now();
        if (!route.op(conn)) ++failed;
        own.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      }
      std::lock_guard lock(mutex);
      micros.insert(micros.end(), own.begin(), own.end());
    });
  }
  for (auto& th : threads) th.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  Row r;
  r.cores = (CpuSeconds(s.pid) - cpu0) / elapsed;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros.empty() ? 0.0 : micros[std::size_t(q * double(micros.size() - 1))] / 1000; };
  r.rate = double(micros.size()) / elapsed;
  r.p50 = at(0.5);
  r.p99 = at(0.99);
  r.failed = failed;
  return r;
}

// The login route's devices, each logged in once so that it has an account.
void MakeLoginDevices(const Server& s, std::atomic<int>& missing) {
  std::vector<std::thread> threads;
  constexpr int kThreads = 16;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Connection conn(s.port, "127.0.3." + std::to_string(t + 1));
      for (int d = t; d < kLoginDevices; d += kThreads)
        if (conn.Call("login", {{"deviceId", LoginDevice(d)}, {"createAccount", true}}) != 200) ++missing;
    });
  }
  for (auto& th : threads) th.join();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<Server> servers;
  std::string data = ZUPI_BACKEND_DATA_DIR;
  double seconds = 2;
  int rounds = 3;
  std::vector<int> connectionCounts = {1, 8, 64};
  std::string routeList;
  bool asJson = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--server") {
      std::string v = next();
      auto eq = v.find('=');
      if (eq == std::string::npos) throw std::runtime_error("--server NAME=EXE");
      Server server;
      server.name = v.substr(0, eq);
      server.exe = v.substr(eq + 1);
      servers.push_back(server);
    } else if (a == "--data") {
      data = next();
    } else if (a == "--seconds") {
      seconds = std::stod(next());
    } else if (a == "--rounds") {
      rounds = std::stoi(next());
    } else if (a == "--connections") {
      connectionCounts = ParseList(next());
    } else if (a == "--routes") {
      routeList = next();
    } else if (a == "--json") {
      asJson = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (servers.empty()) {
    std::fprintf(stderr, "usage: bench_backend_http --server NAME=EXE [--server NAME=EXE ...] [options]\n");
    return 2;
  }
  std::vector<Route> routes;
  for (auto& r : AllRoutes()) {
    if (routeList.empty() || ("," + routeList + ",").find("," + r.name + ",") != std::string::npos) {
      routes.push_back(r);
    }
  }
  // Every server gets the same players, each with some player data, the
  // first ones with a run on the board, all with a balance to spend. Logins
  // come from 256 addresses, 40 each (within a login budget per address).
  std::map<std::string, std::vector<std::string>> tokens;
  for (auto& s : servers) {
    s.Start(data);
    auto& list = tokens[s.name];
    list.assign(kPlayers, "");
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    constexpr int kAddresses = 256, kThreads = 32;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int address = t; address < kAddresses; address += kThreads) {
          Connection conn(s.port, "127.0.2." + std::to_string(address));
          for (int p = address; p < kPlayers; p += kAddresses) {
            json a;
            conn.token.clear();
            conn.Call("login", {{"deviceId", "bench-" + std::to_string(p)}, {"createAccount", true}}, &a);
            conn.token = a.value("sessionToken", "");
            if (conn.token.empty()) {
              ++missing;
              continue;
            }
            list[std::size_t(p)] = conn.token;
            conn.Call("player-data-write", {{"data", {{"currentSkinId", "Skin1"}, {"maxPoints", std::to_string(p)}}}});
            if (p < 200) {
              json run;
              conn.Call("run-start", json::object(), &run);
              conn.Call("cloud-function", {{"function", "UpdatePartidaData"},
                                           {"args",
                                            {{"timePlayed", 0},
                                             {"numEnemiesKills", 0},
                                             {"points", 100 + p},
                                             {"height", 5},
                                             {"runId", run.value("runId", "")}}}});
            }
          }
        }
      });
    }
    for (auto& th : threads) th.join();
    if (std::any_of(routes.begin(), routes.end(), [](const Route& r) { return r.name == "login"; }))
      MakeLoginDevices(s, missing);
    if (missing) throw std::runtime_error(s.name + ": " + std::to_string(missing.load()) + " logins failed");
    s.FundEveryone();
  }

  std::printf(
      "Machine: %u cores. Each row: median of %d rounds of %.1f s; one keep-alive connection and player "
      "per client thread. cores = the server process's CPU s per s.\n",
      std::thread::hardware_concurrency(), rounds, seconds);
  std::printf("%-12s %4s", "route", "conn");
  for (const auto& s : servers)
    std::printf(" | %-8s %9s %13s %8s %8s %5s", s.name.c_str(), "/s", "min-max /s", "p50 ms", "p99 ms", "cores");
  std::printf("\n");
  json out = json::array();
  for (int connections : connectionCounts) {
    for (const auto& route : routes) {
      std::map<std::string, std::vector<Row>> rows;
      for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < servers.size(); ++k) {
          const Server& s = servers[round % 2 ? servers.size() - 1 - k : k];
          rows[s.name].push_back(Phase(s, tokens[s.name], connections, seconds, route));
        }
      }
      std::printf("%-12s %4d", route.name.c_str(), connections);
      json entry = {{"route", route.name}, {"write", route.write}, {"connections", connections}};
      for (const auto& s : servers) {
        auto pick = [&](double Row::*f) {
          std::vector<double> v;
          for (const auto& r : rows[s.name]) v.push_back(r.*f);
          return Median(v);
        };
        int failed = 0;
        for (const auto& r : rows[s.name]) failed += r.failed;
        Row m{pick(&Row::rate), pick(&Row::p50), pick(&Row::p99), pick(&Row::cores), failed};
        auto [low, high] = std::minmax_element(rows[s.name].begin(), rows[s.name].end(),
                                               [](const Row& a, const Row& b) { return a.rate < b.rate; });
        std::string spread = std::to_string(std::lround(low->rate)) + "-" + std::to_string(std::lround(high->rate));
        std::printf(" | %-8s %9.0f %13s %8.2f %8.2f %5.1f", s.name.c_str(), m.rate, spread.c_str(), m.p50, m.p99,
                    m.cores);
        if (failed) std::printf(" (%d failed)", failed);
        entry[s.name] = {{"rate", m.rate}, {"rateMin", low->rate}, {"rateMax", high->rate}, {"p50", m.p50},
                         {"p99", m.p99},   {"cores", m.cores},     {"failed", failed}};
      }
      std::printf("\n");
      std::fflush(stdout);
      out.push_back(entry);
    }
  }
  for (auto& s : servers) s.Stop();
  if (asJson) std::printf("%s\n", out.dump().c_str());
  return 0;
}

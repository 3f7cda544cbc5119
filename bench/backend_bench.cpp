// Throughput and latency of the game-backend service: logins, purchases and
// leaderboard reads per second (straight into the service, and through the
// HTTP client against a loopback server), and the latency of the rows around
// a player at 10 000, 100 000 and 1 000 000 players, bulk-loaded through the
// storage. Usage: bench_backend [DATA_DIR] [--quick]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BackendClient.h"
#include "BackendService.h"
#include "HttpServer.h"
#include "Log.h"
#include "RequestHandler.h"
#include "SqliteStorage.h"

using namespace zupi::backend;
using Clock = std::chrono::steady_clock;

namespace {

// Every report names a run the service opened.
std::string RunOf(BackendService& service, const std::string& player) { return service.StartRun(player)["runId"]; }

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Shared by all the measurements: dbCounter numbers the database files, so each FreshDb call
// yields a new path (bench0.db, bench1.db and so on) in dir. dataDir and dir must be set before
// the first call.
struct Bench {
  std::string dataDir;
  std::string dir;
  int dbCounter = 0;

  std::string FreshDb() {
    std::string path = dir + "/bench" + std::to_string(dbCounter++) + ".db";
    // SQLite in WAL mode keeps -wal and -shm files beside the database, so the three go together.
    // Removing a file that does not exist is no error here.
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
    return path;
  }

  std::shared_ptr<BackendService> NewService(const std::string& db) {
    ServiceConfig config;
    config.rateLimitPerSecond = 0;  // the benchmark is one very busy player
    return std::make_shared<BackendService>(std::shared_ptr<Storage>(OpenSqliteStorage(db)), LoadGameData(dataDir),
                                            config);
  }
};

void Report(const char* what, int n, double seconds) {
  std::printf("  %-52s %9.0f /s   (%d in %.2f s)\n", what, n / seconds, n, seconds);
}

// The phases build on each other: the first logins fill players, whose accounts the later phases
// buy with, report runs for and read around. Setup between phases stays outside the timed
// stretches because t is set again after it.
void DirectFigures(Bench& b, int n) {
  std::printf("Service called directly (one thread, SQLite WAL file):\n");
  auto service = b.NewService(b.FreshDb());
  auto t = Clock::now();
  std::vector<std::string> players;
  for (int i = 0; i < n; ++i) players.push_back(service->Login("bench-" + std::to_string(i), true, false)["playerId"]);
  Report("logins creating the account", n, SecondsSince(t));
  t = Clock::now();
  // The same device names as in the first loop, so each login finds its account.
  for (int i = 0; i < n; ++i) service->Login("bench-" + std::to_string(i), true, false);
  Report("logins of an existing account", n, SecondsSince(t));

  // At 20 a purchase, 1'000'000'000 pays for 50 million of them, far above the 20000 of a full
  // run, so no purchase fails for lack of money. The request id differs in each call, so none
  // repeats an earlier purchase.
  service->AdjustCurrency(players[0], "DI", 1'000'000'000, "bench");
  t = Clock::now();
  for (int i = 0; i < n; ++i) service->Purchase(players[0], "Alubia", "DI", 20, "p-" + std::to_string(i));
  Report("purchases (debit + grant + ledger + replay record)", n, SecondsSince(t));

  // Untimed: gives each player one score, so that the reads below work on a board of n entries.
  // The multiplier scatters the scores instead of having them rise with i: 12 gives 95028, 13
  // gives 2947. They stay distinct for i below 100000, since 7919 and 100000 share no factor.
  for (int i = 0; i < n; ++i) {
    service->RunCloudFunction(
        players[i], "UpdatePartidaData",
        {{"timePlayed", 0}, {"points", (i * 7919) % 100000}, {"runId", RunOf(*service, players[i])}});
  }
  t = Clock::now();
  for (int i = 0; i < n; ++i) service->ReadLeaderboard(kMainLeaderboard, 0, 40);
  Report("leaderboard reads (top 40 with names)", n, SecondsSince(t));
  t = Clock::now();
  for (int i = 0; i < n; ++i) service->ReadLeaderboardAround(players[i], kMainLeaderboard, 15);
  Report("leaderboard reads (15 around the player)", n, SecondsSince(t));
}

// `clients` game clients, each on its own connection, each sending `perClient`
// requests made by `request(client, i)` and then waiting for all answers.
double OverHttp(int clients, int perClient, const std::string& address,
                const std::function<void(BackendClient&, int, int)>& prepare,
                const std::function<void(BackendClient&, int, int)>& request) {
  std::vector<std::unique_ptr<BackendClient>> pool;
  for (int c = 0; c < clients; ++c) {
    pool.push_back(MakeHttpClient(address));
    prepare(*pool.back(), c, 0);
  }
  // Polls until no answer is outstanding, with a short sleep when a poll delivers nothing so that
  // waiting threads don't spin on the cores the server needs.
  auto drain = [](BackendClient& client) {
    while (client.Pending() > 0) {
      if (client.Poll() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  };
  // Whatever prepare sent must be answered before the clock starts, otherwise its logins would
  // count in the measured time.
  for (auto& client : pool) drain(*client);
  auto t = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // c is captured by value because the loop moves on while the thread runs. Each thread touches
    // just its own client, so the pool needs no lock.
    threads.emplace_back([&, c] {
      for (int i = 0; i < perClient; ++i) request(*pool[c], c, i);
      drain(*pool[c]);
    });
  }
  for (auto& th : threads) th.join();
  return SecondsSince(t);
}

void HttpFigures(Bench& b, int clients, int perClient) {
  std::printf("Over HTTP on loopback (%d clients, keep-alive, TCP_NODELAY):\n", clients);
  // Declaration order matters: handler refers to the service and server to the handler, and locals
  // are destroyed in reverse, so the server goes first.
  auto service = b.NewService(b.FreshDb());
  RequestHandler handler(*service);
  HttpServerOptions options;
  options.logRequests = false;
  options.loginsPerSecondPerAddress = 0;
  HttpServer server(handler, options);
  std::string address = "127.0.0.1:" + std::to_string(server.Start());
  auto none = [](BackendClient&, int, int) {};
  auto login = [](BackendClient& client, int c, int i) {
    client.Login("http-" + std::to_string(c) + "-" + std::to_string(i), true, false, nullptr);
  };
  int n = clients * perClient;
  Report("logins creating the account", n, OverHttp(clients, perClient, address, none, login));

  // Sized up front, so each login callback writes its own element and the vector never
  // reallocates. The purchase phase fills it, and the run reports further down depend on that.
  std::vector<std::string> ids(clients);
  auto loginOnce = [&](BackendClient& client, int c, int) {
    client.Login("buyer-" + std::to_string(c), true, false,
                 [&ids, c](const BackendAnswer& a) { ids[c] = a.data.value("playerId", ""); });
  };
  auto buy = [](BackendClient& client, int c, int i) {
    client.Purchase("Alubia", "DI", 20, "h-" + std::to_string(c) + "-" + std::to_string(i), nullptr);
  };
  auto fund = [&](BackendClient& client, int c, int i) {
    // The account id arrives with the login's answer, so the client is polled until that is in;
    // only then can ids[c] be credited. OverHttp calls this on the main thread, before its client
    // threads exist.
    loginOnce(client, c, i);
    while (client.Pending() > 0) client.Poll();
    service->AdjustCurrency(ids[c], "DI", 1'000'000'000, "bench");
  };
  Report("purchases", n, OverHttp(clients, perClient, address, fund, buy));

  for (int i = 0; i < 5000; ++i) {
    std::string player = service->Login("ranked-" + std::to_string(i), true, false)["playerId"];
    service->RunCloudFunction(player, "UpdatePartidaData",
                              {{"timePlayed", 0}, {"points", (i * 7919) % 100000}, {"runId", RunOf(*service, player)}});
  }
  // The buyers need a score too, since the last phase reads the rows around them. With 8 clients
  // they get 0, 500 and so on up to 3500. loginOnce uses the same device names again, so the
  // reading clients are these accounts.
  for (int c = 0; c < clients; ++c) {
    service->RunCloudFunction(ids[c], "UpdatePartidaData",
                              {{"timePlayed", 0}, {"points", 500 * c}, {"runId", RunOf(*service, ids[c])}});
  }
  auto read = [](BackendClient& client, int, int) { client.ReadLeaderboard(kMainLeaderboard, 0, 40, nullptr); };
  Report("leaderboard reads (top 40, 5 000 players)", n, OverHttp(clients, perClient, address, loginOnce, read));
  auto around = [](BackendClient& client, int, int) { client.ReadLeaderboardAround(kMainLeaderboard, 15, nullptr); };
  Report("leaderboard reads (15 around the player)", n, OverHttp(clients, perClient, address, loginOnce, around));
}

// Players and their best scores go straight into storage in large transactions.
void BulkLoad(Storage& storage, int players, std::mt19937_64& rng) {
  // A million players take 20 transactions; std::min cuts the last one short when the count is no
  // multiple, so 10 000 players make a single transaction of 10 000.
  const int kBatch = 50'000;
  std::uniform_int_distribution<std::int64_t> points(0, 2'000'000);
  for (int start = 0; start < players; start += kBatch) {
    storage.Transact([&](StorageTx& tx) {
      for (int i = start; i < std::min(players, start + kBatch); ++i) {
        char id[17];
        // Sixteen hex digits and the terminator fill the 17 bytes: player 255 is 00000000000000FF.
        // AroundFigures builds its ids with the same format, and the two must stay alike for its
        // lookups to find players.
        std::snprintf(id, sizeof id, "%016X", i);
        PlayerRow row;
        row.playerId = id;
        row.deviceHash = std::string("bulk-") + id;  // never logged in with: any unique text
        row.displayName = std::string("Jugador ") + id;
        tx.InsertPlayer(row);
        tx.PutStatistic({id, kMainLeaderboard, points(rng), i + 1});
      }
    });
  }
}

// Times three things separately: the bulk load, the opening of a service over the loaded file, and
// the single reads around randomly picked players.
void AroundFigures(Bench& b, int players, int samples) {
  // Seeded with the player count, so each run draws the same scores and picks the same players for
  // a given size.
  std::mt19937_64 rng(players);
  std::string db = b.FreshDb();
  auto t = Clock::now();
  {
    // The inner scope ends the loader's use of the file before NewService opens it again.
    auto storage = OpenSqliteStorage(db);
    BulkLoad(*storage, players, rng);
  }
  double load = SecondsSince(t);
  t = Clock::now();
  auto service = b.NewService(db);
  // Covers all of NewService, so opening the database and loading the game data are part of the
  // printed index rebuild time.
  double index = SecondsSince(t);

  std::uniform_int_distribution<int> pick(0, players - 1);
  std::vector<double> micros;
  for (int s = 0; s < samples; ++s) {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", pick(rng));
    auto t0 = Clock::now();
    Json rows = service->ReadLeaderboardAround(id, kMainLeaderboard, 15);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    // Even the smallest board has far more than 15 players, so any other count means the timed
    // call did not do the expected work.
    if (rows["rows"].size() != 15) std::printf("  unexpected row count\n");
  }
  std::sort(micros.begin(), micros.end());
  // Takes the sample at the rounded-down position, without interpolation: with 2000 samples, 0.5
  // reads index 999 and 0.99 reads index 1979. micros must be sorted first.
  auto at = [&](double q) { return micros[std::size_t(q * (micros.size() - 1))]; };
  std::printf(
      "  %9d players: around-player (15 rows) p50 %6.1f us  p99 %6.1f us  max %7.1f us"
      "   [bulk load %.1f s, index rebuild %.2f s]\n",
      players, at(0.5), at(0.99), micros.back(), load, index);
  // Frees the disk before the next, larger size. The service is still alive here; on POSIX systems
  // an open file can be unlinked, and its space returns once it is closed.
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(db + s);
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the log lines, which would otherwise mix with the printed figures.
  SetLogSink([](const std::string&) {});
  Bench b;
  b.dataDir = ZUPI_BACKEND_DATA_DIR;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--quick")
      quick = true;
    else
      b.dataDir = a;
  }
  // The process id in the name keeps benchmarks running at the same time out of each other's
  // files.
  b.dir = (std::filesystem::temp_directory_path() / ("zupi-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(b.dir);

  DirectFigures(b, quick ? 2000 : 20000);
  HttpFigures(b, 8, quick ? 250 : 2500);
  std::printf("Around-player latency (service call: index position + 15 profile reads):\n");
  for (int players : {10'000, 100'000, 1'000'000}) {
    // The sizes rise, so stopping here leaves a quick run with 10 000 and 100 000 players.
    if (quick && players > 100'000) break;
    AroundFigures(b, players, 2000);
  }
  // Also removes the databases of DirectFigures and HttpFigures, which don't delete their own.
  std::filesystem::remove_all(b.dir);
  return 0;
}

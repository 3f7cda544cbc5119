// zupi-backend: serves the game-backend service over HTTP/JSON.
//   zupi-backend [--config FILE] --db FILE --listen 127.0.0.1:PORT --data DIR [--title-id ID] [limits]
// The configuration file holds the same settings (ConfigFile.h); the command
// line wins over it.
// The limits (rates, connection caps, timeouts) are listed by Usage and in
// server/README.md.
// The server secret, required for a non-loopback address, comes from the
// environment (ZUPI_SERVER_SECRET) or a file (--secret-file), never from the
// command line where other users could read it. SIGINT and SIGTERM stop the
// server after the requests in progress.
#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "BackendService.h"
#include "ConfigFile.h"
#include "HttpServer.h"
#include "Log.h"
#include "PostgresStorage.h"
#include "RedisShared.h"
#include "RequestHandler.h"
#include "ServiceMetrics.h"
#include "SqliteStorage.h"
#include "Text.h"
#include "VerifierPool.h"
#include "admin/AdminServer.h"
#include "admin/AdminService.h"

using namespace zupi::backend;

namespace {

// The initial values are the defaults of the service: ParseArgs overwrites only the fields whose
// options it meets, first from the configuration file and then from the command line. The plain
// numbers here are doubles, as ParseNumber yields them, and main casts them where they are used.
struct Options {
  std::string db = "zupi-backend.db";
  std::string listen = "127.0.0.1:8089";
  std::string data = "assets/data/backend";
  std::string titleId;
  std::string secretFile;
  // A password file for PostgreSQL (host:port:db:user:password lines), as PGPASSFILE.
  std::string pgpassFile;
  std::string redis;
  std::string redisPrefix = "zupi:";
  std::string logFile;
  double logMaxMb = 64;
  std::string logLevel = "info";
  // Run reports' replays played again by these worker processes (none: the board trusts the ceiling).
  std::string verifier;
  double verifierWorkers = 2;
  double verifierBudgetMs = 2000;
  double dbPool = 8;
  SqliteOptions sqlite;
  ServiceConfig service;
  HttpServerOptions http;
  // The operators' console: its listener (none without --admin-listen) and
  // the command (operator-add NAME, operator-remove NAME) run instead of serving.
  std::string adminListen;
  bool adminAllowRemote = false;
  double adminTokenMinutes = 480;
  std::string command;
  std::string commandArgument;
};

void Usage() {
  // An untouched Options supplies the defaults printed through the format, so those follow the
  // struct. The figures written out in the text, such as 2 verifier workers or 480 minutes, do
  // not, and have to be changed together with their fields. The arguments after the text must keep
  // the order and types of its placeholders.
  const Options d;
  std::fprintf(stderr,
               "usage: zupi-backend --db FILE|postgres://... --listen HOST:PORT --data DIR [--title-id ID]\n"
               "                    [--secret-file FILE] [--redis HOST:PORT] [--redis-prefix P] [--db-pool N]\n"
               "  --web DIR                           serve the game's browser page (scripts/build-web) at /\n"
               "  --config FILE                       every setting below as `key = value` lines (the command\n"
               "                                      line wins); secrets only as files: secret-file, pgpass-file\n"
               "  --pgpass-file FILE                  PostgreSQL's password file (as PGPASSFILE)\n"
               "  --db postgres://USER@HOST:PORT/DB   PostgreSQL instead of a SQLite file (the password from\n"
               "                                      PGPASSFILE or ~/.pgpass, never the command line)\n"
               "  --redis HOST:PORT                   leaderboard and request budgets shared in Redis\n"
               "  --player-rate R --player-burst B    requests per player (and logins per device): B at once,\n"
               "                                      then R a second (%g, %g; rate 0 turns it off)\n"
               "  --login-rate R --login-burst B      logins per remote address (%g, %g; rate 0 turns it off)\n"
               "  --connections-per-address N         open connections one address may hold (%zu)\n"
               "  --connections-per-network N         ... and one IPv4 /24 or IPv6 /48 (%zu)\n"
               "  --max-connections N                 open connections in all; idle ones are closed for\n"
               "                                      newcomers beyond it (%zu)\n"
               "  --idle-timeout-ms T                 wait for the next request on a connection (%d)\n"
               "  --crowded-idle-timeout-ms T         ... with more than 3/4 of the connections open (%d)\n"
               "  --request-timeout-ms T              time a request may take to arrive (%d)\n"
               "  --threads N                         workers answering complete requests (%zu)\n"
               "  --readers N                         read connections to a SQLite file beside its writer (%zu)\n"
               "  --play-clock-tolerance-ms T         play an account's reports may claim beyond the wall\n"
               "                                      time seen, in all (%lld; raise it only for a test server\n"
               "                                      fed by headless runs that play faster than real time)\n"
               "  --events-per-day N, --event-bytes-per-day B   player events one player may store a UTC\n"
               "                                      day, and their bytes (%lld, %lld)\n"
               "  --hot-read-max-age-ms T             how long the board's top and the title data read\n"
               "                                      are served again before reading them anew (%lld)\n"
               "  --verifier PATH                     a board score only when its replay plays again to it,\n"
               "                                      played by PATH (zupi-verify) worker processes\n"
               "  --verifier-workers N                those workers (2)\n"
               "  --verifier-budget-ms T              a replay's time in a worker before it is replaced (2000)\n"
               "  --log-file FILE, --log-max-mb M     log to FILE from the listening line on, FILE and FILE.1\n"
               "                                      together at most M MiB (64); stderr without it\n"
               "  --log-level L, --log-sample N       debug|info|warn|error (info); answered requests are\n"
               "                                      debug lines, one in N at info (1000; 0 none)\n"
               "  --admin-listen HOST:PORT            the operators' console (loopback only unless\n"
               "                                      --admin-allow-remote, with TLS in front)\n"
               "  --admin-token-minutes M             how long a console login lasts (480)\n"
               "  zupi-backend --db DB operator-add NAME      the password on standard input\n"
               "  zupi-backend --db DB operator-remove NAME\n",
               d.service.rateLimitPerSecond, d.service.rateLimitBurst, d.http.loginsPerSecondPerAddress,
               d.http.loginBurstPerAddress, d.http.maxConnectionsPerAddress, d.http.maxConnectionsPerNetwork,
               d.http.maxConnections, d.http.idleTimeoutMs, d.http.crowdedIdleTimeoutMs, d.http.requestTimeoutMs,
               d.http.threads, d.sqlite.readers, static_cast<long long>(d.service.playClockToleranceMs),
               static_cast<long long>(d.service.eventsPerDay), static_cast<long long>(d.service.eventBytesPerDay),
               static_cast<long long>(d.service.hotReadMaxAgeMs));
}

// Accepts a number only if stod used the whole text: "5x" stops after one character of two and is
// refused, as is a negative value. stod throws on empty or out-of-range text, which also gives
// false. out is written only on success.
bool ParseNumber(const char* text, double& out) {
  try {
    std::size_t used = 0;
    double v = std::stod(text, &used);
    if (used != std::string(text).size() || v < 0) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// Applies the arguments on top of what o already holds, so a later call, or a later repeat of an
// option, wins. It stops at the first unknown option or bad value and returns false, with the
// earlier ones already applied.
bool ParseArgs(const std::vector<std::string>& argv, Options& o) {
  const std::size_t argc = argv.size();
  // Takes the value of --config so that the option is accepted here; nothing in this function
  // opens the file.
  std::string configFile;  // read before the rest (ApplyConfigFile)
  for (std::size_t i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i onto the value, so the loop goes on with the option after it. The value is taken as
    // it stands, even if it begins with dashes; false means the list ended first.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // Casts to the type of the field it is given, so one lambda serves doubles and integers. A
    // fraction is dropped for an integer field: --threads 2.5 sets 2.
    auto number = [&](auto& out) {
      double v = 0;
      if (i + 1 >= argc || !ParseNumber(argv[++i].c_str(), v)) return false;
      out = static_cast<std::remove_reference_t<decltype(out)>>(v);
      return true;
    };
    // Only the branch of the matching name is evaluated, so one option consumes at most one value.
    // --admin-allow-remote takes none: its assignment itself yields true. An operator command is
    // stored before its name is read, and a second command finds o.command filled and falls
    // through to false.
    bool ok = a == "--db"                        ? next(o.db)
              : a == "--listen"                  ? next(o.listen)
              : a == "--data"                    ? next(o.data)
              : a == "--title-id"                ? next(o.titleId)
              : a == "--web"                     ? next(o.http.webFolder)
              : a == "--secret-file"             ? next(o.secretFile)
              : a == "--pgpass-file"             ? next(o.pgpassFile)
              : a == "--config"                  ? next(configFile)
              : a == "--redis"                   ? next(o.redis)
              : a == "--redis-prefix"            ? next(o.redisPrefix)
              : a == "--db-pool"                 ? number(o.dbPool)
              : a == "--player-rate"             ? number(o.service.rateLimitPerSecond)
              : a == "--player-burst"            ? number(o.service.rateLimitBurst)
              : a == "--login-rate"              ? number(o.http.loginsPerSecondPerAddress)
              : a == "--login-burst"             ? number(o.http.loginBurstPerAddress)
              : a == "--connections-per-address" ? number(o.http.maxConnectionsPerAddress)
              : a == "--max-connections"         ? number(o.http.maxConnections)
              : a == "--connections-per-network" ? number(o.http.maxConnectionsPerNetwork)
              : a == "--crowded-idle-timeout-ms" ? number(o.http.crowdedIdleTimeoutMs)
              : a == "--idle-timeout-ms"         ? number(o.http.idleTimeoutMs)
              : a == "--request-timeout-ms"      ? number(o.http.requestTimeoutMs)
              : a == "--threads"                 ? number(o.http.threads)
              : a == "--readers"                 ? number(o.sqlite.readers)
              : a == "--play-clock-tolerance-ms" ? number(o.service.playClockToleranceMs)
              : a == "--events-per-day"          ? number(o.service.eventsPerDay)
              : a == "--event-bytes-per-day"     ? number(o.service.eventBytesPerDay)
              : a == "--hot-read-max-age-ms"     ? number(o.service.hotReadMaxAgeMs)
              : a == "--verifier"                ? next(o.verifier)
              : a == "--verifier-workers"        ? number(o.verifierWorkers)
              : a == "--verifier-budget-ms"      ? number(o.verifierBudgetMs)
              : a == "--log-file"                ? next(o.logFile)
              : a == "--log-max-mb"              ? number(o.logMaxMb)
              : a == "--log-level"               ? next(o.logLevel)
              : a == "--log-sample"              ? number(o.http.requestLogSample)
              : a == "--admin-listen"            ? next(o.adminListen)
              : a == "--admin-allow-remote"      ? (o.adminAllowRemote = true)
              : a == "--admin-token-minutes"     ? number(o.adminTokenMinutes)
              : (a == "operator-add" || a == "operator-remove") && o.command.empty()
                  ? (o.command = a, next(o.commandArgument))
                  : false;
    if (!ok) return false;
  }
  return true;
}

// The settings of the --config file, each checked alone so that a fault
// names its line; then the command line over them.
bool ApplyConfigFile(const std::vector<std::string>& commandLine, Options& o) {
  // Looks for --config by hand because the command line has not been parsed yet; the last one
  // given counts. Without one there is nothing to apply and the result is true. The loop ends one
  // short of the list, so the value after the option exists.
  std::string path;
  for (std::size_t i = 0; i + 1 < commandLine.size(); ++i) {
    if (commandLine[i] == "--config") path = commandLine[i + 1];
  }
  if (path.empty()) return true;
  std::vector<std::string> args;
  for (const ConfigEntry& e : ReadConfigFile(path)) {
    // admin-allow-remote is named because it is the one setting ParseArgs reads without a value
    // after it.
    std::vector<std::string> one = ConfigArguments(e, {"admin-allow-remote"}, path);
    // A fresh Options for each entry keeps the trial away from o, which stays untouched until
    // every entry has passed. The key config is refused, so one configuration file cannot name
    // another.
    Options scratch;
    if (e.key == "config" || !ParseArgs(one, scratch)) {
      throw ConfigError(path + ":" + std::to_string(e.line) + ": no setting " + e.key + " takes " + e.value);
    }
    args.insert(args.end(), one.begin(), one.end());
  }
  // Parses the accepted entries once more, now onto the real options and in the order they were
  // read, so a setting given twice keeps its last value.
  return ParseArgs(args, o);
}

// Each open connection is a descriptor: take the hard limit, and keep the
// connection cap under it with room for the database and the log.
void FitConnectionsToDescriptors(HttpServerOptions& http) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // A process may raise its soft limit up to the hard one without privileges.
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // The result of setrlimit is not checked; reading the limit back gives the one really in
    // force, whether or not the raise worked.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  // Keeps 64 descriptors back: a limit of 1024 caps connections at 960, and a lower configured cap
  // stays as it is. With 64 or fewer the subtraction would reach zero or wrap around, so the cap
  // is left alone.
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 64) {
    http.maxConnections = std::min<std::size_t>(http.maxConnections, std::size_t(limit.rlim_cur - 64));
  }
}

// Splits at the last colon, so the colons of an IPv6 address stay in the host: [::1]:8089 gives
// ::1 and 8089. A missing colon or an empty host is refused, while port 0 is allowed. host may
// already be changed when the result is false.
bool SplitHostPort(const std::string& listen, std::string& host, int& port) {
  auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    port = std::stoi(listen.substr(colon + 1));
  } catch (...) {
    return false;
  }
  return port >= 0 && port <= 65535;
}

// A named secret file takes precedence: its first line, trimmed, is the answer even when empty,
// and the environment is then not consulted. With neither source the secret is an empty string,
// logged by main as "none".
std::string ReadSecret(const Options& o) {
  if (!o.secretFile.empty()) {
    std::ifstream in(o.secretFile);
    std::string s;
    std::getline(in, s);
    return TrimBlanks(s);
  }
  const char* env = std::getenv("ZUPI_SERVER_SECRET");
  return env ? env : "";
}

// Names match exactly, in lower case. An unknown one gives nullopt, which main answers with the
// usage text and exit code 2.
std::optional<LogLevel> ParseLogLevel(const std::string& name) {
  if (name == "debug") return LogLevel::Debug;
  if (name == "info") return LogLevel::Info;
  if (name == "warn") return LogLevel::Warn;
  if (name == "error") return LogLevel::Error;
  return std::nullopt;
}

// What the log may say of the database: no user, password or options.
std::string DatabaseForLog(const std::string& db) {
  if (!IsPostgresUri(db)) return db;
  auto scheme = db.find("://") + 3;
  std::string rest = db.substr(scheme);
  if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (auto q = rest.find('?'); q != std::string::npos) rest = rest.substr(0, q);
  return db.substr(0, scheme) + rest;
}

// The password comes on standard input (a line), never on the command line
// where other users could read it.
int RunOperatorCommand(const Options& o, BackendService& service) {
  AdminService admin(service);
  // Removal is settled before standard input is touched, since it needs no password. An unknown
  // name gives exit code 1, so a script can tell the two results apart.
  if (o.command == "operator-remove") {
    bool removed = admin.RemoveOperator(o.commandArgument);
    std::fprintf(stderr, removed ? "operator %s removed\n" : "no operator %s\n", o.commandArgument.c_str());
    return removed ? 0 : 1;
  }
  std::string password;
  std::getline(std::cin, password);
  // getline drops the newline but keeps the carriage return of a CRLF line, which would otherwise
  // become part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  admin.AddOperator(o.commandArgument, password);
  std::fprintf(stderr, "operator %s set\n", o.commandArgument.c_str());
  return 0;
}

// Returns a console that is already started. Its metrics callback holds admin by reference, so
// admin must outlive the returned server; the metrics object is shared and needs no such care.
std::unique_ptr<AdminServer> StartConsole(const Options& o, AdminService& admin,
                                          std::shared_ptr<ServiceMetrics> metrics) {
  AdminServerOptions options;
  options.metrics = [&admin, metrics] {
    return metrics->Render(
        GaugeText("zupi_database_bytes", "Bytes the database takes.", double(admin.DatabaseBytes())));
  };
  // A bad address throws, so main reports it as a fatal error with exit code 1, not with the usage
  // text that a bad --listen gets.
  if (!SplitHostPort(o.adminListen, options.host, options.port)) throw std::runtime_error("bad --admin-listen");
  options.allowRemote = o.adminAllowRemote;
  auto server = std::make_unique<AdminServer>(admin, options);
  int port = server->Start();
  LogEvent(LogLevel::Info, "admin_listening", {{"host", options.host}, {"port", std::to_string(port)}});
  return server;
}

}  // namespace

// Settles the settings first, then builds storage, service and listeners, and serves until a
// signal or a socket failure. Exit code 2 means refused settings, 1 a failure caught later or an
// operator name not found, and 0 a normal end.
int main(int argc, char** argv) {
  Options o;
  std::string host;
  int port = 0;
  std::optional<LogLevel> level;
  std::vector<std::string> commandLine(argv + 1, argv + argc);
  try {
    // Must come before the command line is parsed onto the same o, or the file would overwrite the
    // command line.
    if (!ApplyConfigFile(commandLine, o)) throw ConfigError("a setting of the configuration file is refused");
  } catch (const ConfigError& e) {
    std::fprintf(stderr, "zupi-backend: %s\n", e.what());
    return 2;
  }
  // The checks run left to right and stop at the first failure. level is assigned inside the
  // condition, so past this point it holds a value and can be dereferenced. The last check catches
  // an operator command given an empty name.
  if (!ParseArgs(commandLine, o) || !SplitHostPort(o.listen, host, port) || !(level = ParseLogLevel(o.logLevel)) ||
      (!o.command.empty() && o.commandArgument.empty())) {
    Usage();
    return 2;
  }
  // libpq reads the password from there; the file is named, never its content.
  if (!o.pgpassFile.empty()) setenv("PGPASSFILE", o.pgpassFile.c_str(), 1);
  // Signals are taken by one thread with sigwait, so every other thread
  // (the server's pool included) must be created with them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit this mask, so it has to be set before anything below can start one. An
  // unblocked thread could take the signal by its default action and end the process without the
  // orderly stop.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  SetMinLogLevel(*level);

  try {
    std::shared_ptr<Storage> storage =
        IsPostgresUri(o.db) ? OpenPostgresStorage(o.db, int(o.dbPool)) : OpenSqliteStorage(o.db, o.sqlite);
    ServiceConfig config = o.service;
    config.titleId = o.titleId;
    HttpServerOptions serverOptions = o.http;
    std::shared_ptr<VerifierPool> verifiers;
    if (!o.verifier.empty()) {
      verifiers = std::make_shared<VerifierPool>(o.verifier, int(o.verifierWorkers), std::int64_t(o.verifierBudgetMs));
      // The lambda holds its own shared pointer, so the pool lives as long as any copy of config
      // does. Without --verifier, config.verifier stays as ServiceConfig left it.
      config.verifier = [verifiers](const std::string& replay) { return verifiers->Verify(replay); };
      LogEvent(LogLevel::Info, "verifiers_started",
               {{"verifier", o.verifier}, {"workers", std::to_string(int(o.verifierWorkers))}});
    }
    if (!o.redis.empty()) {
      // One Redis connection object serves the ranking and both limiters, and --db-pool sets its
      // size as well as that of PostgreSQL. The limiters take their rates from config and
      // serverOptions, so those must hold their final values by now.
      auto redis = ConnectRedis(o.redis, o.redisPrefix, int(o.dbPool));
      config.ranking = MakeRedisRanking(redis, kMainLeaderboard);
      config.limiter = MakeRedisLimiter(redis, "player", config.rateLimitPerSecond, config.rateLimitBurst);
      serverOptions.loginLimiter = MakeRedisLimiter(redis, "address", serverOptions.loginsPerSecondPerAddress,
                                                    serverOptions.loginBurstPerAddress);
    } else if (IsPostgresUri(o.db)) {
      LogEvent(LogLevel::Warn, "unshared_ranking",
               {{"why", "PostgreSQL without --redis: the leaderboard and budgets are this process's own"}});
    }
    if (!o.command.empty()) {
      // Operators need none of the title's data files.
      BackendService service(storage, GameData{}, config);
      // Leaves before any listener is made, but after the storage, and Redis or verifiers if
      // configured, have been opened.
      return RunOperatorCommand(o, service);
    }
    BackendService service(storage, LoadGameData(o.data), config);
    AdminConfig adminConfig;
    // The product is computed in double and cast afterwards, so part of a minute counts: 480 gives
    // 28800000 ms and 0.5 gives 30000 ms.
    adminConfig.tokenLifetimeMs = std::int64_t(o.adminTokenMinutes * 60'000);
    adminConfig.postgres = IsPostgresUri(o.db);
    // The console, the admin service and the HTTP server all get this same object, so what one
    // records the others can render.
    auto metrics = std::make_shared<ServiceMetrics>();
    adminConfig.metrics = metrics;
    serverOptions.metrics = metrics;
    // Order matters here: locals are destroyed in reverse, so the console goes before the admin
    // its callback refers to, and admin goes before service. Both pointers stay null without
    // --admin-listen.
    std::unique_ptr<AdminService> admin;
    std::unique_ptr<AdminServer> console;
    if (!o.adminListen.empty()) {
      admin = std::make_unique<AdminService>(service, adminConfig);
      console = StartConsole(o, *admin, metrics);
    }
    RequestHandler handler(service);
    serverOptions.host = host;
    serverOptions.port = port;
    serverOptions.serverSecret = ReadSecret(o);
    // Has to run before serverOptions is handed to the server; the listening line then also shows
    // the lowered cap.
    FitConnectionsToDescriptors(serverOptions);
    // A missing page is only a warning, and the service starts all the same.
    if (!serverOptions.webFolder.empty() && !std::filesystem::exists(serverOptions.webFolder + "/zupi.html")) {
      LogEvent(LogLevel::Warn, "web_page_missing",
               {{"folder", serverOptions.webFolder}, {"hint", "scripts/build-web makes zupi.html there"}});
    }
    HttpServer server(handler, serverOptions);
    // The port Bind returns is the one logged, not the one asked for, which matters when port 0
    // lets the system choose.
    int bound = server.Bind();
    LogEvent(LogLevel::Info, "listening",
             {{"host", host},
              {"port", std::to_string(bound)},
              {"db", DatabaseForLog(o.db)},
              {"redis", o.redis.empty() ? "none" : o.redis},
              {"data", o.data},
              {"web", serverOptions.webFolder.empty() ? "none" : serverOptions.webFolder},
              {"address", server.BoundAddress()},
              {"secret", serverOptions.serverSecret.empty() ? "none" : "set"},
              {"connections_per_address", std::to_string(serverOptions.maxConnectionsPerAddress)},
              {"max_connections", std::to_string(serverOptions.maxConnections)}});
    // The listening line stays on stderr, where a supervisor reads the port.
    if (!o.logFile.empty()) SetLogFile(o.logFile, std::uint64_t(o.logMaxMb * 1024 * 1024));

    // A Redis that restarts comes back empty: every process checks for that
    // and puts the board back from PostgreSQL within seconds.
    std::mutex boardMutex;
    std::condition_variable boardWake;
    // Guarded by boardMutex: read by the keeper's wait and set by main on shutdown.
    bool stopped = false;
    std::thread boardKeeper;
    if (!o.redis.empty()) {
      boardKeeper = std::thread([&] {
        std::unique_lock lock(boardMutex);
        // wait_for returns the value of the predicate: false after two seconds without a stop,
        // which runs another check, and true once stopped is set, which ends the loop. The first
        // check therefore comes two seconds after the start.
        while (!boardWake.wait_for(lock, std::chrono::seconds(2), [&] { return stopped; })) {
          // The rebuild runs unlocked, so main can set stopped meanwhile without waiting for it.
          // The lock is taken again because wait_for needs it held.
          lock.unlock();
          service.RebuildLostBoard();
          lock.lock();
        }
      });
    }
    std::thread watcher([&] {
      int sig = 0;
      // Blocks until one of the two signals is pending and takes it as a plain return value, so
      // the logging and Stop below run in an ordinary thread, free of the limits of a signal
      // handler.
      sigwait(&signals, &sig);
      LogEvent(LogLevel::Info, "stopping", {{"signal", sig == SIGINT ? "SIGINT" : "SIGTERM"}});
      server.Stop();
    });
    // Holds the main thread here until the server ends; the shutdown below follows in order.
    server.Serve();
    // Serve also returns when the socket fails; wake the watcher in that case.
    pthread_kill(watcher.native_handle(), SIGTERM);
    // The signal sent just before lets sigwait return, so this join ends even if nobody asked for
    // a stop. In that case the log shows "stopping" with SIGTERM although no outside signal came.
    watcher.join();
    {
      // Setting the flag under the mutex keeps the keeper from missing it between testing the
      // predicate and going to sleep.
      std::lock_guard lock(boardMutex);
      stopped = true;
    }
    // Wakes the keeper at once instead of letting it sleep out its two seconds.
    boardWake.notify_all();
    // Without Redis no thread was started, and joining an empty std::thread would throw. The join
    // also waits for a rebuild in progress, which uses service and must end before service is
    // destroyed.
    if (boardKeeper.joinable()) boardKeeper.join();
  } catch (const std::exception& e) {
    LogEvent(LogLevel::Error, "fatal", {{"what", e.what()}});
    return 1;
  }
  LogEvent(LogLevel::Info, "stopped");
  return 0;
}

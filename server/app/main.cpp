// zupi-backend: serves the game-backend service over HTTP/JSON.
//   zupi-backend --db FILE --listen 127.0.0.1:PORT --data DIR [--title-id ID]
// The server secret, required for a non-loopback address, comes from the
// environment (ZUPI_SERVER_SECRET) or a file (--secret-file), never from the
// command line where other users could read it. SIGINT and SIGTERM stop the
// server after the requests in progress.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "BackendService.h"
#include "HttpServer.h"
#include "Log.h"
#include "RequestHandler.h"
#include "SqliteStorage.h"
#include "Text.h"

using namespace zupi::backend;

namespace {

struct Options {
  std::string db = "zupi-backend.db";
  std::string listen = "127.0.0.1:8089";
  std::string data = "assets/data/backend";
  std::string titleId;
  std::string secretFile;
};

void Usage() {
  std::fprintf(stderr,
               "usage: zupi-backend --db FILE --listen HOST:PORT --data DIR "
               "[--title-id ID] [--secret-file FILE]\n");
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    bool ok = a == "--db"            ? next(o.db)
              : a == "--listen"      ? next(o.listen)
              : a == "--data"        ? next(o.data)
              : a == "--title-id"    ? next(o.titleId)
              : a == "--secret-file" ? next(o.secretFile)
                                     : false;
    if (!ok) return false;
  }
  return true;
}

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

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string host;
  int port = 0;
  if (!ParseArgs(argc, argv, o) || !SplitHostPort(o.listen, host, port)) {
    Usage();
    return 2;
  }
  // Signals are taken by one thread with sigwait, so every other thread
  // (the server's pool included) must be created with them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    std::shared_ptr<Storage> storage = OpenSqliteStorage(o.db);
    ServiceConfig config;
    config.titleId = o.titleId;
    BackendService service(storage, LoadGameData(o.data), config);
    RequestHandler handler(service);
    HttpServerOptions serverOptions;
    serverOptions.host = host;
    serverOptions.port = port;
    serverOptions.serverSecret = ReadSecret(o);
    HttpServer server(handler, serverOptions);
    int bound = server.Bind();
    LogEvent(LogLevel::Info, "listening",
             {{"host", host},
              {"port", std::to_string(bound)},
              {"db", o.db},
              {"data", o.data},
              {"secret", serverOptions.serverSecret.empty() ? "none" : "set"}});

    std::thread watcher([&] {
      int sig = 0;
      sigwait(&signals, &sig);
      LogEvent(LogLevel::Info, "stopping", {{"signal", sig == SIGINT ? "SIGINT" : "SIGTERM"}});
      server.Stop();
    });
    server.Serve();
    // Serve also returns when the socket fails; wake the watcher in that case.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
  } catch (const std::exception& e) {
    LogEvent(LogLevel::Error, "fatal", {{"what", e.what()}});
    return 1;
  }
  LogEvent(LogLevel::Info, "stopped");
  return 0;
}

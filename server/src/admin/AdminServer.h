// The console's own HTTP listener, never the players' port: the page at `/`
// (built into the binary) and the JSON API under /admin/v1/. Every API call but
// the login carries an operator token in `Authorization: Bearer`; a POST must
// be `application/json` and same-origin (checked on Origin and
// Sec-Fetch-Site), so another site's page cannot send one through an
// operator's browser. Binds to loopback unless `allowRemote` is set (and TLS is
// then in front of it, see server/README.md).
//
// Lifecycle: construct, Start (binds and serves on a thread of its own,
// answers the port; throws std::runtime_error on refusal), Stop from any
// thread. The destructor stops and joins.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zupi::backend {

class AdminService;

struct AdminServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 lets the system choose
  bool allowRemote = false;
  // The text of GET /metrics (the service's figures); none answers 404.
  std::function<std::string()> metrics;
};

class AdminServer {
 public:
  AdminServer(AdminService& admin, AdminServerOptions options);
  ~AdminServer();
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  int Start();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The console page's files, by path ("/", "/console.js", "/console.css").
struct ConsoleFile {
  const char* contentType;
  const char* text;
};
const ConsoleFile* FindConsoleFile(const std::string& path);

}  // namespace zupi::backend

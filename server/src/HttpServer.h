// Serves a RequestHandler over HTTP/JSON: POST /v1/<Route> with the session
// token in the header X-Zupi-Session, plus GET /health. Binds to 127.0.0.1
// unless told otherwise and refuses any other address without a server secret,
// which every request must then carry in X-Zupi-Server-Secret.
//
// Lifecycle: construct, Bind (or Start, which binds and serves on its own
// thread), Stop from any thread (also from a signal-watching thread); the
// destructor stops and joins. One log line per request, never with tokens.
#pragma once

#include <memory>
#include <string>

namespace zupi::backend {

class RequestHandler;

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 lets the system choose
  std::string serverSecret;
  bool logRequests = true;
  std::size_t threads = 64;
  // Login budget per remote address (accounts are made by logging in with a
  // new device id); <= 0 per second disables it.
  double loginsPerSecondPerAddress = 5;
  double loginBurstPerAddress = 50;
};

bool IsLoopbackHost(const std::string& host);

class HttpServer {
 public:
  HttpServer(const RequestHandler& handler, HttpServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the socket and answers the port; throws std::runtime_error on refusal.
  int Bind();
  // Serves until Stop; call after Bind.
  void Serve();
  // Bind, then Serve on a thread of the server's own.
  int Start();
  void Stop();
  int Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zupi::backend

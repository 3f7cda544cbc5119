// Serves a RequestHandler over HTTP/JSON: POST /v1/<Route> with the session
// token in the header X-Zupi-Session, plus GET /health, and the game's page
// at / when given its folder. Binds to 127.0.0.1
// unless told otherwise and refuses to serve on any address that is not
// loopback without a server secret, which every request must then carry in
// X-Zupi-Server-Secret. The decision is taken on the addresses the host name
// resolves to and on the address actually bound, never on the name's text.
//
// Slow clients: a connection waits between requests in a gate that gathers
// its next request without holding a thread; only a complete request goes to
// a worker. A request must arrive within a deadline, one remote address may
// hold only so many connections, and the whole server only so many, so a
// crowd of half-sent requests neither stalls nor starves healthy clients.
//
// Lifecycle: construct, Bind (or Start, which binds and serves on its own
// thread), Stop from any thread (also from a signal-watching thread): requests
// being answered are finished, half-received ones dropped. The destructor
// stops and joins. One log line per request, never with tokens.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "RateLimiter.h"

namespace zupi::backend {

class RequestHandler;
class ServiceMetrics;

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 lets the system choose
  std::string serverSecret;
  bool logRequests = true;
  // Answered requests are logged at debug level, and one in this many at
  // info (marked "sampled"; 0: none); refusals (4xx) at info and errors (5xx)
  // at error, every one.
  std::uint64_t requestLogSample = 1000;
  // Workers that answer complete requests. A worker stays with a keep-alive
  // connection while its requests follow closely, so fewer workers than busy
  // connections make the others wait their turn in the gate.
  std::size_t threads = 64;
  // A connection may wait this long for the first byte of its next request...
  int idleTimeoutMs = 5000;
  // ...and a request must then arrive completely within this time.
  int requestTimeoutMs = 5000;
  // Open connections one remote address may hold, and one network (an IPv4
  // /24, an IPv6 /48); beyond them a new connection is answered 503 and
  // closed at once.
  std::size_t maxConnectionsPerAddress = 64;
  std::size_t maxConnectionsPerNetwork = 256;
  // Open connections in all. A newcomer beyond them is still taken, and the
  // connections waiting idle for a next request are closed for it, those of
  // the network holding most first, the longest idle first; only when none
  // is idle is it answered 503.
  std::size_t maxConnections = 4096;
  // With more than three quarters of `maxConnections` open, a connection
  // may wait only this long for its next request.
  int crowdedIdleTimeoutMs = 500;
  // Login budget per remote address (accounts are made by logging in with a
  // new device id): `loginBurstPerAddress` at once, then
  // `loginsPerSecondPerAddress`; <= 0 per second disables it.
  double loginsPerSecondPerAddress = 5;
  double loginBurstPerAddress = 50;
  // When set, the login budget per address is this one (shared by several
  // processes) instead of this server's own buckets.
  std::shared_ptr<RequestLimiter> loginLimiter;
  // When set, every request, connection and refusal is counted there.
  std::shared_ptr<ServiceMetrics> metrics;
  // When set, the game's browser page is served from this folder at /
  // (WebFiles), beside the service's /v1/.
  std::string webFolder;
};

// True for a numeric IPv4 or IPv6 address on the loopback network
// (127.0.0.0/8, ::1, ::ffff:127.x.y.z). Names are not addresses: false.
bool IsLoopbackAddress(const std::string& numericAddress);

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
  // The numeric address the socket is bound to (after Bind).
  std::string BoundAddress() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zupi::backend

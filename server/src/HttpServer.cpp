#include "HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "Log.h"
#include "RateLimiter.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "Sha256.h"

namespace zupi::backend {

struct HttpServer::Impl {
  const RequestHandler& handler;
  HttpServerOptions options;
  httplib::Server server;
  std::thread thread;
  int port = -1;
  socket_t listenSocket = INVALID_SOCKET;
  // Accounts are made by logging in with a new device id, so logins are also
  // budgeted per remote address (generous: players behind one router share it).
  RateLimiter loginsPerAddress;

  Impl(const RequestHandler& h, HttpServerOptions o)
      : handler(h),
        options(std::move(o)),
        loginsPerAddress(options.loginsPerSecondPerAddress, options.loginBurstPerAddress) {}

  static std::int64_t WallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }

  static void Reply(httplib::Response& res, const ApiResponse& answer) {
    res.status = answer.status;
    res.set_content(answer.body.dump(), "application/json");
  }

  bool SecretAccepted(const httplib::Request& req) const {
    if (options.serverSecret.empty()) return true;
    return ConstantTimeEquals(req.get_header_value("X-Zupi-Server-Secret"), options.serverSecret);
  }

  void HandleRoute(const httplib::Request& req, httplib::Response& res) {
    auto started = std::chrono::steady_clock::now();
    std::string route = req.matches[1];
    ApiResponse answer;
    if (!SecretAccepted(req)) {
      answer = ErrorResponse(403, int(ErrorCode::Forbidden), "server secret missing or wrong");
    } else if (route == "login" && !loginsPerAddress.Allow(req.remote_addr, WallMillis())) {
      answer = ErrorResponse(429, int(ErrorCode::RateLimited), "too many logins from this address");
    } else {
      answer = handler.Handle(route, req.body, req.get_header_value("X-Zupi-Session"));
    }
    Reply(res, answer);
    if (options.logRequests) {
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f", ms);
      LogEvent(answer.status < 500 ? LogLevel::Info : LogLevel::Error, "request",
               {{"route", route.substr(0, 64)},
                {"status", std::to_string(answer.status)},
                {"ms", buf},
                {"remote", req.remote_addr},
                {"bytes", std::to_string(req.body.size())}});
    }
  }

  void Configure() {
    server.set_tcp_nodelay(true);
    server.set_socket_options([this](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      listenSocket = sock;
    });
    // Each open connection holds a pool thread while it waits for its next
    // request, so idle keep-alive connections are let go soon and the pool is
    // sized for many game clients at once.
    server.new_task_queue = [threads = options.threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(10'000);
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    // Bodies a little beyond the layer's limit still reach it, so that the
    // client learns the limit from a JSON 400 rather than a bare 413.
    server.set_payload_max_length(kMaxRequestBodyBytes * 4);
    server.Post(R"(/v1/([a-z-]{1,64}))",
                [this](const httplib::Request& req, httplib::Response& res) { HandleRoute(req, res); });
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"ok"})", "application/json");
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      if (res.status == 413) {
        Reply(res,
              ErrorResponse(400, int(ErrorCode::InvalidRequest),
                            "request body larger than " + std::to_string(kMaxRequestBodyBytes) + " bytes"));
        return;
      }
      int code = res.status == 404 ? int(ErrorCode::UnknownRoute) : int(ErrorCode::InvalidRequest);
      Reply(res, ErrorResponse(res.status, code, "request refused by the HTTP layer"));
    });
  }
};

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

HttpServer::HttpServer(const RequestHandler& handler, HttpServerOptions options)
    : impl_(std::make_unique<Impl>(handler, std::move(options))) {
  impl_->Configure();
}

HttpServer::~HttpServer() {
  Stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int HttpServer::Bind() {
  const auto& o = impl_->options;
  if (!IsLoopbackHost(o.host) && o.serverSecret.empty()) {
    throw std::runtime_error("refusing to listen on " + o.host +
                             " without a server secret (set ZUPI_SERVER_SECRET)");
  }
  int port = o.port == 0 ? impl_->server.bind_to_any_port(o.host.c_str())
                         : (impl_->server.bind_to_port(o.host.c_str(), o.port) ? o.port : -1);
  if (port < 0) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  impl_->port = port;
  // The packaged library listens with a backlog of 5, which drops connections
  // when many clients connect at once; listening again widens the queue.
  if (impl_->listenSocket != INVALID_SOCKET) ::listen(impl_->listenSocket, SOMAXCONN);
  return port;
}

void HttpServer::Serve() { impl_->server.listen_after_bind(); }

int HttpServer::Start() {
  int port = Bind();
  impl_->thread = std::thread([this] { Serve(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

void HttpServer::Stop() { impl_->server.stop(); }

int HttpServer::Port() const { return impl_->port; }

}  // namespace zupi::backend

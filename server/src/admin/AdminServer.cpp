#include "admin/AdminServer.h"

#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "HttpServer.h"
#include "Log.h"
#include "RequestHandler.h"
#include "ServiceError.h"
#include "admin/AdminService.h"

namespace zupi::backend {
namespace {

constexpr const char* kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

void SetSecurityHeaders(httplib::Response& res) {
  res.set_header("Content-Security-Policy", kSecurityPolicy);
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
}

void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, ErrorCode code, const std::string& message) {
  SendJson(res, status,
           {{"status", status}, {"error", {{"code", int(code)}, {"name", ErrorName(code)}, {"message", message}}}});
}

std::string BearerToken(const httplib::Request& req) {
  std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return h.rfind(prefix, 0) == 0 ? h.substr(prefix.size()) : "";
}

// A request another site's page made the browser send: refused before any
// route runs. Browsers set Sec-Fetch-Site and Origin themselves; scripts that
// set neither are not browsers acting for someone else.
bool CrossSite(const httplib::Request& req) {
  std::string site = req.get_header_value("Sec-Fetch-Site");
  if (!site.empty() && site != "same-origin" && site != "none") return true;
  std::string origin = req.get_header_value("Origin");
  std::string host = req.get_header_value("Host");
  return !origin.empty() && origin != "http://" + host && origin != "https://" + host;
}

std::string Field(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) ThrowInvalid(std::string(key) + " must be a string");
  return it->get<std::string>();
}

std::int64_t IntField(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) ThrowInvalid(std::string(key) + " must be an integer");
  return it->get<std::int64_t>();
}

// A whole number in a query; 400 otherwise.
std::int64_t IntParam(const std::string& text) {
  std::size_t used = 0;
  std::int64_t n = 0;
  try {
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) ThrowInvalid("a query number is not a whole number");
  return n;
}

// Every address `host` names must be loopback unless remote access was asked for.
void CheckListenAddress(const std::string& host, bool allowRemote) {
  if (allowRemote) return;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    throw std::runtime_error("cannot resolve the console's address " + host);
  }
  bool loopback = true;
  for (addrinfo* a = found; a; a = a->ai_next) {
    char text[NI_MAXHOST] = {};
    getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    loopback = loopback && IsLoopbackAddress(text);
  }
  freeaddrinfo(found);
  if (!loopback) {
    throw std::runtime_error("the console listens on loopback only; set admin-allow-remote (with TLS in front) for " +
                             host);
  }
}

}  // namespace

struct AdminServer::Impl {
  AdminService& admin;
  AdminServerOptions options;
  httplib::Server http;
  std::thread thread;

  Impl(AdminService& a, AdminServerOptions o) : admin(a), options(std::move(o)) {}

  // Runs a route: the answer, or the error as the players' API shapes it.
  void Answer(httplib::Response& res, const std::function<Json()>& route) {
    try {
      SendJson(res, 200, route());
    } catch (const ServiceError& e) {
      SendError(res, e.Status(), e.Code(), e.what());
    } catch (const Json::exception& e) {
      SendError(res, 400, ErrorCode::InvalidRequest, std::string("malformed request: ") + e.what());
    } catch (const std::exception& e) {
      LogEvent(LogLevel::Error, "admin_internal_error", {{"what", e.what()}});
      SendError(res, 500, ErrorCode::Internal, "internal error");
    }
  }

  // A route for a logged-in operator: (operator, request body or {}) -> answer.
  using Action = std::function<Json(const std::string&, const httplib::Request&, const Json&)>;
  httplib::Server::Handler Authorized(Action action) {
    return [this, action](const httplib::Request& req, httplib::Response& res) {
      Answer(res, [&] {
        std::string op = admin.Authenticate(BearerToken(req));
        Json body = req.method == "POST" ? ParseRequestBody(req.body) : Json::object();
        return action(op, req, body);
      });
    };
  }

  void Routes() {
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      SetSecurityHeaders(res);
      if (req.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
      if (CrossSite(req)) {
        SendError(res, 403, ErrorCode::Forbidden, "cross-site requests are refused");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
        SendError(res, 415, ErrorCode::InvalidRequest, "the body must be application/json");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get(R"(/|/console\.js|/console\.css)", [](const httplib::Request& req, httplib::Response& res) {
      const ConsoleFile* f = FindConsoleFile(req.path);
      res.set_content(f->text, f->contentType);
    });
    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
      if (!options.metrics) {
        res.status = 404;
        return;
      }
      res.set_content(options.metrics(), "text/plain; version=0.0.4");
    });
    http.Post("/admin/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
      Answer(res, [&] {
        Json body = ParseRequestBody(req.body);
        return admin.Login(Field(body, "name"), Field(body, "password"), req.remote_addr);
      });
    });
    http.Post("/admin/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
      Answer(res, [&] {
        admin.Logout(BearerToken(req));
        return Json::object();
      });
    });
    PlayerRoutes();
    TitleDataRoutes();
    EconomyRoutes();
    BoardRoutes();
    http.Get("/admin/v1/audit", Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               std::string limit = req.get_param_value("limit");
               return admin.Audit(req.get_param_value("target"), limit.empty() ? 100 : IntParam(limit));
             }));
  }

  void TitleDataRoutes() {
    http.Get("/admin/v1/title-data", Authorized([this](const std::string&, const httplib::Request&, const Json&) {
               return admin.TitleData();
             }));
    http.Post("/admin/v1/title-data", Authorized([this](const std::string& op, const httplib::Request&, const Json& b) {
                if (!b.contains("value")) ThrowInvalid("value is required");
                return admin.SetTitleData(op, Field(b, "key"), b["value"], Field(b, "reason"));
              }));
    http.Post("/admin/v1/title-data/rollback",
              Authorized([this](const std::string& op, const httplib::Request&, const Json& b) {
                return admin.RollbackTitleData(op, Field(b, "changeId"), Field(b, "reason"));
              }));
  }

  void EconomyRoutes() {
    http.Get("/admin/v1/catalog",
             Authorized([this](const std::string&, const httplib::Request&, const Json&) { return admin.Catalog(); }));
    http.Post("/admin/v1/catalog/price",
              Authorized([this](const std::string& op, const httplib::Request&, const Json& b) {
                return admin.SetCatalogPrice(op, Field(b, "itemId"), IntField(b, "price"), Field(b, "reason"));
              }));
  }

  void BoardRoutes() {
    http.Get("/admin/v1/ads", Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               std::string days = req.get_param_value("days");
               return admin.Ads(days.empty() ? 14 : IntParam(days));
             }));
    http.Get("/admin/v1/board", Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               std::string start = req.get_param_value("start"), count = req.get_param_value("count");
               return admin.Board(start.empty() ? 0 : IntParam(start), count.empty() ? 100 : IntParam(count));
             }));
    http.Post("/admin/v1/board/remove",
              Authorized([this](const std::string& op, const httplib::Request&, const Json& b) {
                return admin.RemoveBoardEntry(op, Field(b, "playerId"), Field(b, "reason"));
              }));
    http.Post("/admin/v1/runs/remove",
              Authorized([this](const std::string& op, const httplib::Request&, const Json& b) {
                return admin.RemoveRun(op, Field(b, "playerId"), IntField(b, "at"), Field(b, "reason"));
              }));
    http.Get("/admin/v1/reports",
             Authorized([this](const std::string&, const httplib::Request&, const Json&) { return admin.Reports(); }));
  }

  void PlayerRoutes() {
    const std::string player = R"(/admin/v1/players/([0-9A-Fa-f]{1,32}))";
    http.Get("/admin/v1/players", Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               return admin.SearchPlayers(req.get_param_value("q"));
             }));
    http.Get(player, Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               return admin.PlayerDetail(req.matches[1]);
             }));
    http.Get(player + "/ledger", Authorized([this](const std::string&, const httplib::Request& req, const Json&) {
               return admin.PlayerLedger(req.matches[1]);
             }));
    http.Post(player + "/grant", Authorized([this](const std::string& op, const httplib::Request& req, const Json& b) {
                return admin.Grant(op, req.matches[1], Field(b, "currency"), IntField(b, "amount"), Field(b, "reason"));
              }));
    http.Post(player + "/revoke-item",
              Authorized([this](const std::string& op, const httplib::Request& req, const Json& b) {
                return admin.RevokeItem(op, req.matches[1], Field(b, "instanceId"), Field(b, "reason"));
              }));
    http.Post(player + "/ban", Authorized([this](const std::string& op, const httplib::Request& req, const Json& b) {
                return admin.Ban(op, req.matches[1], Field(b, "reason"));
              }));
    http.Post(player + "/unban", Authorized([this](const std::string& op, const httplib::Request& req, const Json& b) {
                return admin.Unban(op, req.matches[1], Field(b, "reason"));
              }));
    http.Post(player + "/rename", Authorized([this](const std::string& op, const httplib::Request& req, const Json& b) {
                return admin.Rename(op, req.matches[1], Field(b, "name"), Field(b, "reason"));
              }));
  }
};

AdminServer::AdminServer(AdminService& admin, AdminServerOptions options)
    : impl_(std::make_unique<Impl>(admin, std::move(options))) {
  impl_->http.new_task_queue = [] { return new httplib::ThreadPool(4); };
  impl_->http.set_payload_max_length(kMaxRequestBodyBytes);
  impl_->http.set_read_timeout(5, 0);
  impl_->Routes();
}

AdminServer::~AdminServer() { Stop(); }

int AdminServer::Start() {
  CheckListenAddress(impl_->options.host, impl_->options.allowRemote);
  int port = impl_->options.port;
  if (port == 0) {
    port = impl_->http.bind_to_any_port(impl_->options.host);
  } else if (!impl_->http.bind_to_port(impl_->options.host, port)) {
    port = -1;
  }
  if (port <= 0) throw std::runtime_error("cannot bind the console to " + impl_->options.host);
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  return port;
}

void AdminServer::Stop() {
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace zupi::backend

// The request/response layer shared by every transport: takes a route name,
// the JSON body as text and the session token, checks size, shape and session,
// calls the service and answers a status with a JSON body. The in-process
// client and the HTTP server both go through Handle, so they behave alike.
// Stateless apart from the service it points to; thread-safe.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zupi::backend {

class BackendService;

inline constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024;
// A run report (a cloud function's request) carries the run's replay: a tilt
// that moves every frame makes some 19 KB of its text a minute, so a long run
// needs more room than any other request.
inline constexpr std::size_t kMaxRunReportBodyBytes = 256 * 1024;
inline constexpr int kMaxJsonDepth = 16;

struct ApiResponse {
  int status = 200;
  nlohmann::json body;
};

struct RouteInfo {
  const char* name;
  bool needsSession;
};

class RequestHandler {
 public:
  explicit RequestHandler(BackendService& service) : service_(service) {}

  ApiResponse Handle(std::string_view route, std::string_view body, std::string_view sessionToken) const;

  static const std::vector<RouteInfo>& Routes();

 private:
  BackendService& service_;
};

// Parses a request body under the layer's limits; throws ServiceError (400).
nlohmann::json ParseRequestBody(std::string_view body, std::size_t maxBytes = kMaxRequestBodyBytes);
// The largest body a route takes.
std::size_t MaxRequestBodyBytes(std::string_view route);

// The JSON error answer of the wire format.
ApiResponse ErrorResponse(int status, int code, const std::string& message);

}  // namespace zupi::backend

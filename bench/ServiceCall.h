// One call of the service's HTTP interface, for the service benchmarks: a
// POST of a JSON body to /v1/ROUTE with the session token when there is one.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace bench {

// The answer's HTTP status (0 when the request failed); its body parsed into
// `out` when asked (a discarded value when it is not JSON).
inline int CallService(httplib::Client& http, const std::string& token, const std::string& route,
                       const nlohmann::json& body, nlohmann::json* out = nullptr) {
  httplib::Headers h;
  if (!token.empty()) h.emplace("X-Zupi-Session", token);
  auto res = http.Post(("/v1/" + route).c_str(), h, body.dump(), "application/json");
  if (!res) return 0;
  if (out) *out = nlohmann::json::parse(res->body, nullptr, false);
  return res->status;
}

}  // namespace bench

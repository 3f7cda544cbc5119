/*
 * Counts requests, errors, latency, connections and refusals in atomics and writes them out as
 * Prometheus text. CountRequest finds or creates the route's counters and adds to them after the
 * map's lock is released; Render walks the same map under a shared lock. Counting goes on during a
 * render, so figures of one answer may be a few requests apart.
 */
#include "ServiceMetrics.h"

#include <cstdio>
#include <mutex>

namespace zupi::backend {
namespace {

using Counter = std::atomic<std::int64_t>;

// Relaxed order suffices because no counter guards other data: no increment is lost, but a reader
// may see two counters out of step.
void Add(Counter& c, std::int64_t n = 1) { c.fetch_add(n, std::memory_order_relaxed); }
std::int64_t Read(const Counter& c) { return c.load(std::memory_order_relaxed); }

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

void Family(std::string& out, const char* name, const char* type, const char* help) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

// Render uses the result as a label, so each reason needs a text of its own; two falling through
// to "other" would give duplicate series.
const char* RefusalName(Refusal reason) {
  switch (reason) {
    case Refusal::ConnectionLimit:
      return "connection_limit";
    case Refusal::ServerSecret:
      return "server_secret";
    case Refusal::LoginRate:
      return "login_rate";
    case Refusal::PlayerRate:
      return "player_rate";
    case Refusal::RequestTimeout:
      return "request_timeout";
    case Refusal::RequestTooLarge:
      return "request_too_large";
    case Refusal::ChunkedBody:
      return "chunked_body";
    case Refusal::ConsoleLoginThrottled:
      return "console_login_throttled";
    case Refusal::kCount:
      break;
  }
  return "other";
}

struct ServiceMetrics::Route {
  Counter requests{0};
  Counter clientErrors{0};
  Counter serverErrors{0};
  // Per bucket (not cumulative; Render adds them up), then +Inf.
  std::array<Counter, kBuckets.size() + 1> buckets{};
  Counter micros{0};
};

// Defined here, where Route is complete, because the map's unique_ptr must be able to delete it.
ServiceMetrics::ServiceMetrics() = default;
ServiceMetrics::~ServiceMetrics() = default;

ServiceMetrics::Route& ServiceMetrics::FindRoute(std::string_view route) {
  {
    std::shared_lock lock(mutex_);
    if (auto it = routes_.find(route); it != routes_.end()) return *it->second;
  }
  // Another thread may add the route between the two locks, so the slot is looked up again and
  // filled only if still empty. The returned reference outlives the lock: routes are heap objects
  // and are never erased.
  std::unique_lock lock(mutex_);
  auto& slot = routes_[std::string(route)];
  if (!slot) slot = std::make_unique<Route>();
  return *slot;
}

void ServiceMetrics::CountRequest(std::string_view route, int status, double seconds) {
  Route& r = FindRoute(route);
  Add(r.requests);
  if (status >= 500) {
    Add(r.serverErrors);
  } else if (status >= 400) {
    Add(r.clientErrors);
  }
  // Bounds are inclusive: 0.005 s stops at index 3 (le 0.005), while 3 s passes them all and lands
  // in the extra +Inf slot.
  std::size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
  Add(r.buckets[b]);
  Add(r.micros, std::int64_t(seconds * 1e6));
}

std::string ServiceMetrics::Render(const std::string& extra) const {
  std::string out;
  std::shared_lock lock(mutex_);
  Family(out, "zupi_http_requests_total", "counter", "Requests answered on the players' listener, per route.");
  for (const auto& [name, r] : routes_) {
    out += "zupi_http_requests_total{route=\"" + name + "\"} " + std::to_string(Read(r->requests)) + "\n";
  }
  Family(out, "zupi_http_errors_total", "counter", "Requests answered with an error status, per route and class.");
  for (const auto& [name, r] : routes_) {
    out +=
        "zupi_http_errors_total{route=\"" + name + "\",class=\"4xx\"} " + std::to_string(Read(r->clientErrors)) + "\n";
    out +=
        "zupi_http_errors_total{route=\"" + name + "\",class=\"5xx\"} " + std::to_string(Read(r->serverErrors)) + "\n";
  }
  Family(out, "zupi_http_request_duration_seconds", "histogram", "Time to answer a request, per route.");
  for (const auto& [name, r] : routes_) {
    // Prometheus buckets include all faster ones: stored counts 2, 3, 1 are written as 2, 5, 6.
    std::int64_t cumulative = 0;
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
      cumulative += Read(r->buckets[b]);
      std::string le = b < kBuckets.size() ? Number(kBuckets[b]) : "+Inf";
      out += "zupi_http_request_duration_seconds_bucket{route=\"" + name + "\",le=\"" + le + "\"} " +
             std::to_string(cumulative) + "\n";
    }
    out += "zupi_http_request_duration_seconds_sum{route=\"" + name + "\"} " + Number(Read(r->micros) / 1e6) + "\n";
    // Taken from the running sum, not from `requests`, so it equals the +Inf bucket even while
    // requests are being counted.
    out += "zupi_http_request_duration_seconds_count{route=\"" + name + "\"} " + std::to_string(cumulative) + "\n";
  }
  out += GaugeText("zupi_open_connections", "Connections held open on the players' listener.", double(Read(open_)));
  Family(out, "zupi_refusals_total", "counter", "Requests and connections refused before any route ran, by reason.");
  for (int i = 0; i < int(Refusal::kCount); ++i) {
    out += std::string("zupi_refusals_total{reason=\"") + RefusalName(Refusal(i)) + "\"} " +
           std::to_string(Read(refusals_[i])) + "\n";
  }
  // `extra` is appended as is and must be whole lines, such as GaugeText returns.
  return out + extra;
}

std::string GaugeText(const char* name, const char* help, double value) {
  std::string out;
  Family(out, name, "gauge", help);
  return out + name + " " + Number(value) + "\n";
}

}  // namespace zupi::backend

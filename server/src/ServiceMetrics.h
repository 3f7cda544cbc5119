// The service's figures for GET /metrics on the console's listener, in the
// Prometheus text format: requests, errors and latency per route of the
// players' API, open connections, refusals by reason, and what callers add
// (the database's size). Counting is a few relaxed atomic increments under a
// shared lock, so the request path pays next to nothing; a route is only
// added once (routes are the handler's own, anything else counts as "unknown",
// so a client cannot grow the table). Thread-safe.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace zupi::backend {

enum class Refusal {
  ConnectionLimit,  // too many connections, from one address or in all
  ServerSecret,
  LoginRate,   // logins per remote address
  PlayerRate,  // requests per player
  RequestTimeout,
  RequestTooLarge,
  ChunkedBody,
  ConsoleLoginThrottled,
  kCount
};
const char* RefusalName(Refusal reason);

class ServiceMetrics {
 public:
  // Upper bounds of the latency buckets, in seconds (the last, +Inf, is implied).
  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    2.5};

  ServiceMetrics();
  ~ServiceMetrics();

  // `route` is the handler's route, or "unknown" when it has none by that name.
  void CountRequest(std::string_view route, int status, double seconds);
  void ConnectionOpened() { open_.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }
  void CountRefusal(Refusal reason) { refusals_[int(reason)].fetch_add(1, std::memory_order_relaxed); }

  // Every family, followed by `extra` (already in the text format).
  std::string Render(const std::string& extra = "") const;

 private:
  struct Route;
  Route& FindRoute(std::string_view route);

  mutable std::shared_mutex mutex_;
  std::map<std::string, std::unique_ptr<Route>, std::less<>> routes_;
  std::atomic<std::int64_t> open_{0};
  std::array<std::atomic<std::int64_t>, int(Refusal::kCount)> refusals_{};
};

// A gauge line: `# TYPE name gauge` and its value.
std::string GaugeText(const char* name, const char* help, double value);

}  // namespace zupi::backend

// Token buckets per key (a player id, or a device id before login): each key
// may spend `burst` requests at once and regains `perSecond` per second.
// Thread-safe. A limiter with perSecond <= 0 lets everything through.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zupi::backend {

class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes one token for `key` at time `nowMillis`; false when none is left.
  bool Allow(const std::string& key, std::int64_t nowMillis);

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t at = 0;
  };
  void DropFullBuckets(std::int64_t nowMillis);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zupi::backend

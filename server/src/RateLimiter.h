// Token buckets per key (a player id, or a device id before login): each key
// may spend `burst` requests at once and regains `perSecond` per second.
// Thread-safe. A limiter with perSecond <= 0 lets everything through.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zupi::backend {

// A request budget per key: this process's own buckets, or buckets shared by
// several processes (RedisShared.h).
class RequestLimiter {
 public:
  virtual ~RequestLimiter() = default;
  // Takes one token for `key` at time `nowMillis`; false when none is left.
  virtual bool Allow(const std::string& key, std::int64_t nowMillis) = 0;
};

class RateLimiter : public RequestLimiter {
 public:
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  bool Allow(const std::string& key, std::int64_t nowMillis) override;

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t at = 0;
  };
  // The buckets are spread over shards by key, each under its own lock, so
  // that requests of different players rarely wait for one another.
  struct alignas(64) Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 64;
  void DropFullBuckets(Shard& shard, std::int64_t nowMillis);

  double perSecond_;
  double burst_;
  Shard shards_[kShards];
};

}  // namespace zupi::backend

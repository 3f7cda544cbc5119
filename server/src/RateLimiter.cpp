/*
 * Refills a key's bucket lazily on each request, from the time since its last refill, under its
 * shard's lock.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace zupi::backend {
namespace {
constexpr std::size_t kMaxTrackedKeys = 100'000;
}

bool RateLimiter::Allow(const std::string& key, std::int64_t nowMillis) {
  if (perSecond_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  // The cap per shard is 1,562 keys; above it, full buckets are dropped before the lookup.
  if (shard.buckets.size() > kMaxTrackedKeys / kShards) DropFullBuckets(shard, nowMillis);
  auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, nowMillis});
  Bucket& b = it->second;
  // A time not later than `at` adds nothing. At 2 per second, 500 ms return one token.
  if (!fresh && nowMillis > b.at) {
    b.tokens = std::min(burst_, b.tokens + double(nowMillis - b.at) * perSecond_ / 1000.0);
    b.at = nowMillis;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

// A bucket that has refilled completely behaves like an absent one.
void RateLimiter::DropFullBuckets(Shard& shard, std::int64_t nowMillis) {
  for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
    double refilled = it->second.tokens + double(nowMillis - it->second.at) * perSecond_ / 1000.0;
    it = refilled >= burst_ ? shard.buckets.erase(it) : std::next(it);
  }
}

}  // namespace zupi::backend

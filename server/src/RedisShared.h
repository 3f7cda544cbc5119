// The leaderboard and the request budgets in Redis, shared by every service
// process over one database.
//
// The board is a sorted set: score minus the value, member the 19-digit seq
// then ":" and the player id, so that Redis's order (score, then member bytes)
// is the tie rule (value descending, earlier seq first); a hash maps each
// player to its member. Rank, range and around-player are O(log n) in Redis.
// A Put is one script, so that an older change applied late cannot undo a
// newer one from another process.
//
// A budget is a token bucket in a hash (tokens, time) under one key per
// player, device or address, refilled and spent by one script and expiring
// once it would be full again.
#pragma once

#include <memory>
#include <string>

#include "LeaderboardIndex.h"
#include "RateLimiter.h"

namespace zupi::backend {

class RedisPool;

// `address` is "HOST:PORT" or "redis://HOST:PORT"; every key starts with
// `prefix` (one deployment, or one test, per prefix).
std::shared_ptr<RedisPool> ConnectRedis(const std::string& address,
                                        const std::string& prefix = "zupi:", int poolSize = 8);

std::shared_ptr<Ranking> MakeRedisRanking(std::shared_ptr<RedisPool> redis, const std::string& statistic);
std::shared_ptr<RequestLimiter> MakeRedisLimiter(std::shared_ptr<RedisPool> redis, const std::string& name,
                                                 double perSecond, double burst);

}  // namespace zupi::backend

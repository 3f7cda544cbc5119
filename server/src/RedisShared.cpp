/*
 * Keeps leaderboards and token buckets in Redis, so that processes using the same Redis and prefix
 * see the same ones. Rankings and limiters hold a shared pool and turn each call into Redis
 * commands. Changes that read before they write run as Lua scripts, which Redis executes
 * atomically, so no lock between processes is needed. A board is a sorted set plus a hash from
 * player to current set member, and the two must change together. Redis failures reach the caller
 * as exceptions.
 */
#include "RedisShared.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace zupi::backend {

namespace {

// Replies are allocated by hiredis and must go back through freeReplyObject, nested elements
// included.
struct ReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

}  // namespace

// A few connections, each used by one thread at a time. Every command is sent
// with its arguments as separate binary-safe strings, never formatted into
// the command text.
class BrokenConnection : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RedisPool {
 public:
  // Opens at least one connection at once, so an unreachable Redis throws here and not at the
  // first command.
  RedisPool(std::string host, int port, std::string prefix, int size)
      : host_(std::move(host)), port_(port), prefix_(std::move(prefix)) {
    for (int i = 0; i < std::max(1, size); ++i) idle_.push_back(Connect());
  }
  // Frees idle connections only, so no command may still be running; users hold the pool by
  // shared_ptr for that.
  ~RedisPool() {
    for (auto* c : idle_) redisFree(c);
  }
  const std::string& Prefix() const { return prefix_; }

  // A pooled connection that broke (Redis restarted) is replaced and the
  // command sent once more on the new one, so a restart costs no answer.
  Reply Command(const std::vector<std::string>& args) {
    // If the connection broke after Redis ran the command, it runs twice. A repeated Put finds its
    // own seq stored and changes nothing.
    try {
      return CommandOnce(args);
    } catch (const BrokenConnection&) {
      return CommandOnce(args);
    }
  }

  Reply CommandOnce(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    // argv points into the strings of args, which must stay unchanged until the call returns.
    redisContext* c = Acquire();
    auto* raw = static_cast<redisReply*>(redisCommandArgv(c, int(argv.size()), argv.data(), lens.data()));
    if (!raw) {
      // The connection failed: replace it so the next command may succeed.
      std::string why = c->errstr;
      redisFree(c);
      try {
        Release(Connect());
      } catch (...) {
        // Redis is still away: count the lost connection so that a later Acquire opens it.
        std::lock_guard lock(mutex_);
        ++missing_;
      }
      throw BrokenConnection("redis: " + why);
    }
    // The reply is separate from the context, so the connection can serve another thread before
    // the reply is read.
    Release(c);
    Reply reply(raw);
    if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
    return reply;
  }

  // Many commands in one round trip; the replies are checked, not returned.
  void Pipeline(const std::vector<std::vector<std::string>>& commands) {
    redisContext* c = Acquire();
    bool ok = true;
    std::string why;
    for (const auto& args : commands) {
      std::vector<const char*> argv;
      std::vector<std::size_t> lens;
      for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
      }
      // hiredis copies the arguments into its output buffer, so the arrays may die with each pass;
      // the first redisGetReply sends them.
      redisAppendCommandArgv(c, int(argv.size()), argv.data(), lens.data());
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
      void* raw = nullptr;
      if (redisGetReply(c, &raw) != REDIS_OK || !raw) {
        ok = false;
        why = c->errstr;
        break;
      }
      Reply reply(static_cast<redisReply*>(raw));
      // An error reply does not stop the loop: the remaining replies must be read, or the next
      // user of this connection would get them as its own. The last error is the one reported, and
      // the other commands keep their effect.
      if (reply->type == REDIS_REPLY_ERROR) {
        ok = false;
        why = std::string(reply->str, reply->len);
      }
    }
    // c->err is set for a failed connection, not for an error reply, after which the connection
    // stays usable.
    if (!ok && c->err) {
      redisFree(c);
      c = Connect();
    }
    Release(c);
    if (!ok) throw std::runtime_error("redis: " + why);
  }

 private:
  redisContext* Connect() {
    timeval timeout{2, 0};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!c || c->err) {
      std::string why = c ? c->errstr : "out of memory";
      if (c) redisFree(c);
      throw std::runtime_error("cannot connect to Redis at " + host_ + ":" + std::to_string(port_) + ": " + why);
    }
    // Bounds each later read and write to 5 s. A timeout leaves the context in error, so it is
    // replaced and a late reply cannot answer another command.
    redisSetTimeout(c, timeval{5, 0});
    return c;
  }
  redisContext* Acquire() {
    std::unique_lock lock(mutex_);
    if (idle_.empty() && missing_ > 0) {
      // Claims the slot before unlocking, so two threads do not both open it; connecting may take
      // 2 s and must not block the others.
      --missing_;
      lock.unlock();
      try {
        return Connect();
      } catch (...) {
        std::lock_guard again(mutex_);
        ++missing_;
        throw;
      }
    }
    if (!ready_.wait_for(lock, std::chrono::seconds(10), [&] { return !idle_.empty(); })) {
      throw std::runtime_error("no Redis connection came free in 10 s");
    }
    redisContext* c = idle_.back();
    idle_.pop_back();
    return c;
  }
  void Release(redisContext* c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(c);
    }
    ready_.notify_one();
  }

  std::string host_;
  int port_;
  std::string prefix_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<redisContext*> idle_;
  // Connections that CommandOnce could not replace; Acquire reopens one when none is idle.
  int missing_ = 0;
};

namespace {

// Digits of the largest int64. Must agree with the width in Member and the 19 in kPutScript.
constexpr int kSeqDigits = 19;

// The set knows only whole members, so the hash supplies the one to delete. This forgets the
// player's seq too, so a later Put is taken whatever its seq.
const char* kRemoveScript = R"SCRIPT(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if not old then return 0 end
redis.call('ZREM', KEYS[1], old)
redis.call('HDEL', KEYS[2], ARGV[1])
return 1
)SCRIPT";

// Ignores a change whose seq is not newer than the stored one, so changes may arrive late or
// twice. Zero-padded seqs of equal width compare as text like numbers. The old member goes first,
// since a new seq makes a different member and the player would be listed twice.
const char* kPutScript = R"SCRIPT(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  if string.sub(old, 1, 19) >= string.sub(ARGV[3], 1, 19) then return 0 end
  redis.call('ZREM', KEYS[1], old)
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1
)SCRIPT";

// Rank and window in one step, so that the window holds the player even while
// other processes move the board.
const char* kAroundScript = R"SCRIPT(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return {} end
local pos = redis.call('ZRANK', KEYS[1], member)
local size = redis.call('ZCARD', KEYS[1])
local count = tonumber(ARGV[2])
local start = pos - math.floor((count - 1) / 2)
if start > size - count then start = size - count end
if start < 0 then start = 0 end
local rows = redis.call('ZRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')
table.insert(rows, 1, start)
return rows
)SCRIPT";

// With rate 2 and burst 10, 500 ms give back one token. A refusal writes nothing, so the time
// waited still counts at the next call, and a clock behind the stored time adds nothing. The key
// expires a second after the bucket would be full, 1500 ms with 9 tokens left, and a missing key
// reads as full.
const char* kAllowScript = R"SCRIPT(
local rate = tonumber(ARGV[1])
local burst = tonumber(ARGV[2])
local now = tonumber(ARGV[3])
local held = redis.call('HMGET', KEYS[1], 't', 'a')
local tokens = tonumber(held[1]) or burst
local at = tonumber(held[2]) or now
if now > at then
  tokens = math.min(burst, tokens + (now - at) * rate / 1000)
  at = now
end
if tokens < 1 then return 0 end
tokens = tokens - 1
redis.call('HSET', KEYS[1], 't', tostring(tokens), 'a', tostring(at))
redis.call('PEXPIRE', KEYS[1], math.ceil((burst - tokens) * 1000 / rate) + 1000)
return 1
)SCRIPT";

// Seq 42 of player p1 gives "0000000000000000042:p1". Redis orders equal scores by member, so
// among equal values the lower seq ranks first.
std::string Member(std::int64_t seq, const std::string& playerId) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%019lld", static_cast<long long>(seq));
  return std::string(digits) + ":" + playerId;
}

// Cuts at a fixed position, so a player id may itself contain a colon.
std::string PlayerOf(const std::string& member) {
  return member.size() > kSeqDigits + 1 ? member.substr(kSeqDigits + 1) : std::string();
}

// Undoes the negation made in PutCommand.
std::int64_t ValueOf(const redisReply* score) { return -std::stoll(std::string(score->str, score->len)); }

class RedisRanking : public Ranking {
 public:
  RedisRanking(std::shared_ptr<RedisPool> redis, const std::string& statistic)
      : redis_(std::move(redis)),
        board_(redis_->Prefix() + "board:" + statistic),
        members_(redis_->Prefix() + "board-members:" + statistic),
        filled_(redis_->Prefix() + "board-filled:" + statistic) {}

  void Put(const std::string& playerId, std::int64_t value, std::int64_t seq) override {
    redis_->Command(PutCommand(playerId, value, seq));
  }
  void PutMany(const std::vector<Change>& changes) override {
    // Bounds what is buffered for one round trip: 2500 changes go as 1000, 1000 and 500. A failed
    // batch throws before the mark below is set.
    constexpr std::size_t kBatch = 1000;
    for (std::size_t first = 0; first < changes.size(); first += kBatch) {
      std::vector<std::vector<std::string>> batch;
      for (std::size_t i = first; i < std::min(changes.size(), first + kBatch); ++i) {
        batch.push_back(PutCommand(changes[i].playerId, changes[i].value, changes[i].seq));
      }
      redis_->Pipeline(batch);
    }
    // Marks the board as rebuilt: a Redis that restarts without it (or is
    // emptied) has lost the rows, and every process sees the mark gone.
    redis_->Command({"SET", filled_, "1"});
  }
  void Remove(const std::string& playerId) override {
    redis_->Command({"EVAL", kRemoveScript, "2", board_, members_, playerId});
  }
  std::size_t Size() const override { return std::size_t(redis_->Command({"ZCARD", board_})->integer); }
  bool Lost() const override { return redis_->Command({"EXISTS", filled_})->integer == 0; }
  std::optional<std::int64_t> PositionOf(const std::string& playerId) const override {
    auto member = redis_->Command({"HGET", members_, playerId});
    if (member->type != REDIS_REPLY_STRING) return std::nullopt;
    auto rank = redis_->Command({"ZRANK", board_, std::string(member->str, member->len)});
    // Another process may replace or remove the member between the two commands; ZRANK then
    // answers nil.
    if (rank->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return rank->integer;
  }
  std::vector<RankedEntry> Range(std::int64_t start, std::int64_t count) const override {
    // ZRANGE would count a negative start from the end. Its last index is inclusive: start 10 and
    // count 5 ask for 10 to 14.
    if (start < 0 || count <= 0) return {};
    auto r =
        redis_->Command({"ZRANGE", board_, std::to_string(start), std::to_string(start + count - 1), "WITHSCORES"});
    return Rows(r.get(), 0, start);
  }
  std::vector<RankedEntry> Around(const std::string& playerId, std::int64_t count) const override {
    if (count <= 0) return {};
    auto r = redis_->Command({"EVAL", kAroundScript, "2", board_, members_, playerId, std::to_string(count)});
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return {};
    // Element 0 is the window's start, and the rows follow it. For 10 players and count 5,
    // position 9 gives start 7, moved back to 5 to fill the window.
    return Rows(r.get(), 1, r->element[0]->integer);
  }

 private:
  std::vector<std::string> PutCommand(const std::string& playerId, std::int64_t value, std::int64_t seq) const {
    // Sorted sets rank ascending, so the value is negated: 50 is stored as -50 and comes before
    // 30.
    return {"EVAL", kPutScript, "2", board_, members_, playerId, std::to_string(-value), Member(seq, playerId)};
  }
  static std::vector<RankedEntry> Rows(const redisReply* r, std::size_t first, std::int64_t start) {
    std::vector<RankedEntry> out;
    if (r->type != REDIS_REPLY_ARRAY) return out;
    std::int64_t pos = start;
    // Members and scores alternate, so each row takes two elements.
    for (std::size_t i = first; i + 1 < r->elements; i += 2) {
      const redisReply* m = r->element[i];
      out.push_back({pos++, PlayerOf(std::string(m->str, m->len)), ValueOf(r->element[i + 1])});
    }
    return out;
  }

  // Must stay declared before the key names, whose initializers read the prefix through it.
  std::shared_ptr<RedisPool> redis_;
  std::string board_;
  std::string members_;
  std::string filled_;
};

class RedisLimiter : public RequestLimiter {
 public:
  RedisLimiter(std::shared_ptr<RedisPool> redis, const std::string& name, double perSecond, double burst)
      : redis_(std::move(redis)),
        prefix_(redis_->Prefix() + "limit:" + name + ":"),
        perSecond_(perSecond),
        burst_(burst) {}

  bool Allow(const std::string& key, std::int64_t nowMillis) override {
    // Also keeps a zero rate from the script, which divides by it.
    if (perSecond_ <= 0) return true;
    auto r = redis_->Command({"EVAL", kAllowScript, "1", prefix_ + key, std::to_string(perSecond_),
                              std::to_string(burst_), std::to_string(nowMillis)});
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

 private:
  std::shared_ptr<RedisPool> redis_;
  std::string prefix_;
  double perSecond_;
  double burst_;
};

}  // namespace

std::shared_ptr<RedisPool> ConnectRedis(const std::string& address, const std::string& prefix, int poolSize) {
  std::string rest = address;
  if (rest.rfind("redis://", 0) == 0) rest = rest.substr(8);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  auto colon = rest.rfind(':');
  std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
  int port = 6379;
  if (colon != std::string::npos) {
    try {
      port = std::stoi(rest.substr(colon + 1));
    } catch (...) {
      throw std::runtime_error("bad Redis address " + address);
    }
  }
  if (host.empty()) host = "127.0.0.1";
  return std::make_shared<RedisPool>(host, port, prefix, poolSize);
}

std::shared_ptr<Ranking> MakeRedisRanking(std::shared_ptr<RedisPool> redis, const std::string& statistic) {
  return std::make_shared<RedisRanking>(std::move(redis), statistic);
}

std::shared_ptr<RequestLimiter> MakeRedisLimiter(std::shared_ptr<RedisPool> redis, const std::string& name,
                                                 double perSecond, double burst) {
  return std::make_shared<RedisLimiter>(std::move(redis), name, perSecond, burst);
}

}  // namespace zupi::backend

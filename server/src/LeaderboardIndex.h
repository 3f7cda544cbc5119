// In-memory ranking of one statistic: an order-statistics tree keyed by
// (value descending, seq ascending, player id), so that the rank of a player
// and the rows at a position cost O(log n). Rebuilt from storage when the
// service starts, then kept in step by the service after every committed
// change. Thread-safe (one reader-writer lock).
//
// Tie rule: equal values rank by the order in which they were reached, the
// earlier first (seq is a global counter advanced on every improvement).
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zupi::backend {

struct RankedEntry {
  std::int64_t position = 0;  // 0-based
  std::string playerId;
  std::int64_t value = 0;
};

// A ranking of one statistic as the service uses it: this in-memory index for
// one process, or a shared one (RedisShared.h) for several processes over one
// database. Implementations are thread-safe and keep the tie rule above.
class Ranking {
 public:
  virtual ~Ranking() = default;
  // Inserts or moves a player; ignored when `seq` is not newer than what is held,
  // so that late appliers of older changes cannot undo newer ones.
  virtual void Put(const std::string& playerId, std::int64_t value, std::int64_t seq) = 0;
  struct Change {
    std::string playerId;
    std::int64_t value = 0;
    std::int64_t seq = 0;
  };
  // Many Puts at once (the rebuild at start).
  virtual void PutMany(const std::vector<Change>& changes) {
    for (const auto& c : changes) Put(c.playerId, c.value, c.seq);
  }
  // Takes a player off the board (a banned player's row).
  virtual void Remove(const std::string& playerId) = 0;
  virtual std::size_t Size() const = 0;
  // True when a shared ranking lost what a rebuild put in (its server
  // restarted empty, or was emptied): the board then misses players until it
  // is rebuilt from storage. One a process owns is never lost.
  virtual bool Lost() const { return false; }
  virtual std::optional<std::int64_t> PositionOf(const std::string& playerId) const = 0;
  virtual std::vector<RankedEntry> Range(std::int64_t start, std::int64_t count) const = 0;
  // Up to `count` rows with the player inside them, as centred as the ends allow.
  virtual std::vector<RankedEntry> Around(const std::string& playerId, std::int64_t count) const = 0;
};

class LeaderboardIndex : public Ranking {
 public:
  void Put(const std::string& playerId, std::int64_t value, std::int64_t seq) override;
  void Remove(const std::string& playerId) override;

  std::size_t Size() const override;
  std::optional<std::int64_t> PositionOf(const std::string& playerId) const override;
  std::vector<RankedEntry> Range(std::int64_t start, std::int64_t count) const override;
  std::vector<RankedEntry> Around(const std::string& playerId, std::int64_t count) const override;

 private:
  struct Key {
    std::int64_t negValue;
    std::int64_t seq;
    std::string playerId;
    bool operator<(const Key& o) const {
      if (negValue != o.negValue) return negValue < o.negValue;
      if (seq != o.seq) return seq < o.seq;
      return playerId < o.playerId;
    }
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  std::vector<RankedEntry> RangeLocked(std::int64_t start, std::int64_t count) const;

  mutable std::shared_mutex mutex_;
  Tree tree_;
  std::unordered_map<std::string, Key> byPlayer_;
};

}  // namespace zupi::backend

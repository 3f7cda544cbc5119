/*
 * Keeps two views of one ranking in step: a tree ordered by rank, and a map from each player to
 * the exact key the tree holds for them. Changes take the lock exclusively and alter both; lookups
 * share it, and those about one player go through the map to the key and ask the tree for its
 * order.
 */
#include "LeaderboardIndex.h"

#include <algorithm>
#include <mutex>

namespace zupi::backend {

void LeaderboardIndex::Put(const std::string& playerId, std::int64_t value, std::int64_t seq) {
  std::unique_lock lock(mutex_);
  auto it = byPlayer_.find(playerId);
  if (it != byPlayer_.end()) {
    if (it->second.seq >= seq) return;
    // The tree finds a row by its whole key, so the old one is erased from the map's copy before
    // that is overwritten; otherwise the player would hold two rows.
    tree_.erase(it->second);
  }
  Key key{-value, seq, playerId};
  tree_.insert(key);
  byPlayer_[playerId] = key;
}

void LeaderboardIndex::Remove(const std::string& playerId) {
  std::unique_lock lock(mutex_);
  auto it = byPlayer_.find(playerId);
  if (it == byPlayer_.end()) return;
  tree_.erase(it->second);
  byPlayer_.erase(it);
}

std::size_t LeaderboardIndex::Size() const {
  std::shared_lock lock(mutex_);
  return tree_.size();
}

std::optional<std::int64_t> LeaderboardIndex::PositionOf(const std::string& playerId) const {
  std::shared_lock lock(mutex_);
  auto it = byPlayer_.find(playerId);
  if (it == byPlayer_.end()) return std::nullopt;
  return std::int64_t(tree_.order_of_key(it->second));
}

std::vector<RankedEntry> LeaderboardIndex::Range(std::int64_t start, std::int64_t count) const {
  std::shared_lock lock(mutex_);
  return RangeLocked(start, count);
}

// The caller holds mutex_: a thread must not lock a shared_mutex it already has.
std::vector<RankedEntry> LeaderboardIndex::RangeLocked(std::int64_t start, std::int64_t count) const {
  std::vector<RankedEntry> out;
  if (start < 0 || count <= 0 || start >= std::int64_t(tree_.size())) return out;
  auto it = tree_.find_by_order(std::size_t(start));
  for (std::int64_t pos = start; it != tree_.end() && pos < start + count; ++it, ++pos) {
    out.push_back({pos, it->playerId, -it->negValue});
  }
  return out;
}

std::vector<RankedEntry> LeaderboardIndex::Around(const std::string& playerId, std::int64_t count) const {
  std::shared_lock lock(mutex_);
  auto it = byPlayer_.find(playerId);
  if (it == byPlayer_.end() || count <= 0) return {};
  std::int64_t pos = std::int64_t(tree_.order_of_key(it->second));
  std::int64_t size = std::int64_t(tree_.size());
  // With pos 10, count 5 and size 12, start is 8, then 7, so rows 7 to 11 come back.
  std::int64_t start = pos - (count - 1) / 2;
  start = std::min(start, size - count);
  start = std::max<std::int64_t>(start, 0);
  return RangeLocked(start, count);
}

}  // namespace zupi::backend

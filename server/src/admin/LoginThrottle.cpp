#include "admin/LoginThrottle.h"

namespace zupi::backend {

void LoginThrottle::Expire(std::deque<std::int64_t>& times, std::int64_t now) const {
  while (!times.empty() && times.front() <= now - windowMs_) times.pop_front();
}

bool LoginThrottle::Blocked(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(key);
  if (it == failures_.end()) return false;
  Expire(it->second, now);
  return std::int64_t(it->second.size()) >= maxFailures_;
}

void LoginThrottle::Failed(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // A flood of made-up names must not grow the table without end: drop the
  // keys whose failures have all left the window, which a flood leaves alone
  // only while it keeps failing, and those keys stay blocked.
  if (failures_.size() >= kMaxKeys) {
    for (auto it = failures_.begin(); it != failures_.end();) {
      Expire(it->second, now);
      it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
  }
  auto& times = failures_[key];
  Expire(times, now);
  times.push_back(now);
  while (std::int64_t(times.size()) > maxFailures_) times.pop_front();
}

}  // namespace zupi::backend

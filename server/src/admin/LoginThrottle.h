// Failed console logins, counted per key (an operator's name, a remote
// address) over a sliding window: once a key has failed `maxFailures` times
// within the window, every login under it is refused until the oldest of those
// failures leaves the window, whatever the password. A success does not clear
// the count, so guessing between one's own good logins gains nothing.
// Thread-safe; this process's own memory (each service process counts its
// own failures).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zupi::backend {

class LoginThrottle {
 public:
  LoginThrottle(int maxFailures, std::int64_t windowMs) : maxFailures_(maxFailures), windowMs_(windowMs) {}

  bool Blocked(const std::string& key, std::int64_t now);
  void Failed(const std::string& key, std::int64_t now);

 private:
  static constexpr std::size_t kMaxKeys = 100'000;
  void Expire(std::deque<std::int64_t>& times, std::int64_t now) const;

  int maxFailures_;
  std::int64_t windowMs_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> failures_;
};

}  // namespace zupi::backend

// One answer that every player asks for and few requests change (the board's
// top rows, the title data), kept for a short time so that a busy process
// answers it without a trip to the storage or to Redis.
//
// Staleness is bounded: a kept value is served for at most `maxAgeMs` of the
// service's clock after it was read, so a change made by another process
// reaches this one's players within that time. A change made by this process
// calls Forget() once it is committed, and is seen at once. Thread-safe; it
// holds one value, so its memory is that value's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace zupi::backend {

// A value of type T kept as described above (the service keeps JSON answers;
// the console's catalog prices keep a map).
template <class T>
class BasicHotRead {
 public:
  using Value = std::shared_ptr<const T>;

  /// `maxAgeMs` <= 0 keeps nothing: every Get loads.
  explicit BasicHotRead(std::int64_t maxAgeMs) : maxAgeMs_(maxAgeMs) {}
  BasicHotRead(const BasicHotRead&) = delete;
  BasicHotRead& operator=(const BasicHotRead&) = delete;

  /// The kept value while it is fresh at `now`; otherwise `load()`'s, kept.
  /// @warning `load` runs without the lock, so several callers may load at once.
  Value Get(std::int64_t now, const std::function<T()>& load) {
    {
      std::lock_guard lock(mutex_);
      // A clock set back must not stretch a value's life.
      if (value_ && now >= readAt_ && now - readAt_ < maxAgeMs_) return value_;
    }
    return Reload(now, load);
  }
  /// The value `load()` answers now, kept for later callers (a caller that
  /// found the kept one out of step with what it knows).
  Value Reload(std::int64_t now, const std::function<T()>& load) {
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(mutex_);
      generation = generation_;
    }
    auto fresh = std::make_shared<const T>(load());
    std::lock_guard lock(mutex_);
    if (maxAgeMs_ > 0 && generation == generation_) {
      value_ = fresh;
      readAt_ = now;
    }
    return fresh;
  }
  /// Drops the kept value; a load that began before this call is not kept.
  void Forget() {
    std::lock_guard lock(mutex_);
    value_.reset();
    ++generation_;
  }

 private:
  std::int64_t maxAgeMs_;
  std::mutex mutex_;
  Value value_;
  std::int64_t readAt_ = 0;
  // Advanced by Forget: a load that saw an older generation read the storage
  // before the change and must not be kept.
  std::uint64_t generation_ = 0;
};

using HotRead = BasicHotRead<nlohmann::json>;

}  // namespace zupi::backend

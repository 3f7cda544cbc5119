/*
 * Caches one loaded JSON value for a limited age, behind a mutex that is released while the loader
 * runs.
 */
#include "HotRead.h"

namespace zupi::backend {

HotRead::Value HotRead::Get(std::int64_t now, const std::function<nlohmann::json()>& load) {
  {
    std::lock_guard lock(mutex_);
    // A clock set back must not stretch a value's life.
    if (value_ && now >= readAt_ && now - readAt_ < maxAgeMs_) return value_;
  }
  return Reload(now, load);
}

HotRead::Value HotRead::Reload(std::int64_t now, const std::function<nlohmann::json()>& load) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // Noted before loading: if Forget comes meanwhile, the result may be outdated, so it goes to
    // this caller but is not kept.
    generation = generation_;
  }
  auto fresh = std::make_shared<const nlohmann::json>(load());
  std::lock_guard lock(mutex_);
  if (maxAgeMs_ > 0 && generation == generation_) {
    value_ = fresh;
    readAt_ = now;
  }
  return fresh;
}

void HotRead::Forget() {
  std::lock_guard lock(mutex_);
  value_.reset();
  ++generation_;
}

}  // namespace zupi::backend

// The Diamantito prices the operators' console set over the catalog's. Every
// service process reads them again from storage when its copy is older than
// the refresh bound, so a price changed through any process's console reaches
// purchases and the catalog everywhere within that bound (and at once in the
// process whose console changed it, which calls Forget).
//
// Thread-safe. Current never runs inside a storage transaction of the caller:
// it may open a read of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Storage.h"

namespace zupi::backend {

class CatalogPrices {
 public:
  using Prices = std::map<std::string, std::int64_t>;  // item id -> Diamantito price

  CatalogPrices(Storage& storage, std::function<std::int64_t()> clock, std::int64_t refreshMs);

  std::shared_ptr<const Prices> Current();
  // The next Current reads storage again.
  void Forget();

 private:
  Storage& storage_;
  std::function<std::int64_t()> clock_;
  std::int64_t refreshMs_;
  std::mutex mutex_;
  std::shared_ptr<const Prices> prices_;
  std::int64_t readAt_ = 0;
  // Counts Forget calls, so that a read begun before one is not kept.
  std::uint64_t generation_ = 0;
};

}  // namespace zupi::backend

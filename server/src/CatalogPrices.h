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
#include <string>

#include "HotRead.h"
#include "Storage.h"

namespace zupi::backend {

class CatalogPrices {
 public:
  using Prices = std::map<std::string, std::int64_t>;  // item id -> Diamantito price

  CatalogPrices(Storage& storage, std::function<std::int64_t()> clock, std::int64_t refreshMs);

  std::shared_ptr<const Prices> Current();
  // The next Current reads storage again.
  void Forget() { kept_.Forget(); }

 private:
  Prices Read();

  Storage& storage_;
  std::function<std::int64_t()> clock_;
  BasicHotRead<Prices> kept_;
};

}  // namespace zupi::backend

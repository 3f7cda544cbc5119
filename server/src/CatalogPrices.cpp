#include "CatalogPrices.h"

namespace zupi::backend {

CatalogPrices::CatalogPrices(Storage& storage, std::function<std::int64_t()> clock, std::int64_t refreshMs)
    : storage_(storage), clock_(std::move(clock)), refreshMs_(refreshMs) {}

std::shared_ptr<const CatalogPrices::Prices> CatalogPrices::Current() {
  std::int64_t now = clock_();
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (prices_ && now - readAt_ < refreshMs_) return prices_;
    generation = generation_;
  }
  auto fresh = std::make_shared<Prices>();
  storage_.Read([&](StorageTx& tx) {
    fresh->clear();
    for (const auto& r : tx.Query("SELECT item_id, price FROM catalog_prices WHERE currency = 'DI'")) {
      (*fresh)[r[0].value_or("")] = std::stoll(r[1].value_or("0"));
    }
  });
  std::lock_guard lock(mutex_);
  if (generation == generation_) {
    prices_ = fresh;
    readAt_ = now;
  }
  return fresh;
}

void CatalogPrices::Forget() {
  std::lock_guard lock(mutex_);
  prices_.reset();
  ++generation_;
}

}  // namespace zupi::backend

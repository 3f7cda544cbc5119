/*
 * Serves the console's DI price overrides as one read-only map, loaded whole from storage through
 * the hot-read cache, so an item without a row is simply absent from it.
 */
#include "CatalogPrices.h"

namespace zupi::backend {

CatalogPrices::CatalogPrices(Storage& storage, std::function<std::int64_t()> clock, std::int64_t refreshMs)
    : storage_(storage), clock_(std::move(clock)), kept_(refreshMs) {}

std::shared_ptr<const CatalogPrices::Prices> CatalogPrices::Current() {
  return kept_.Get(clock_(), [this] { return Read(); });
}

CatalogPrices::Prices CatalogPrices::Read() {
  Prices prices;
  storage_.Read([&](StorageTx& tx) {
    prices.clear();  // a read retried after a conflict starts over
    for (const auto& r : tx.Query("SELECT item_id, price FROM catalog_prices WHERE currency = 'DI'")) {
      // A null price counts as 0; text that does not start with a number makes stoll throw, which
      // ends the read without a map.
      prices[r[0].value_or("")] = std::stoll(r[1].value_or("0"));
    }
  });
  return prices;
}

}  // namespace zupi::backend

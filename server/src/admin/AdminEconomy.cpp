// The console's view of the economy: the catalog's Diamantito prices and the
// rewarded-ad placements with their views per day.
#include <algorithm>
#include <ctime>

#include "ServiceError.h"
#include "Sha256.h"
#include "Text.h"
#include "admin/AdminService.h"
#include "admin/ConsoleCells.h"

namespace zupi::backend {
namespace {

constexpr std::int64_t kMaxPrice = 1'000'000;
constexpr std::int64_t kDayMs = 86'400'000;

// "2026-03-07" for a UTC day counted from 1970.
std::string DayText(std::int64_t day) {
  std::time_t t = std::time_t(day * 86'400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

}  // namespace

Json AdminService::Catalog() {
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> set;  // item -> price, changed at
  Json changes = Json::array();
  service_.GetStorage().Read([&](StorageTx& tx) {
    set.clear();
    for (const auto& r : tx.Query("SELECT item_id, price, changed_at FROM catalog_prices WHERE currency = ?",
                                  {std::string(kCurrencyDI)})) {
      set[ToText(r[0])] = {ToInt(r[1]), ToInt(r[2])};
    }
    changes = Json::array();
    for (const auto& r : tx.Query("SELECT change_id, item_id, price, previous, operator, reason, at "
                                  "FROM catalog_price_changes ORDER BY at DESC LIMIT 100")) {
      changes.push_back({{"changeId", ToText(r[0])},
                         {"itemId", ToText(r[1])},
                         {"price", ToInt(r[2])},
                         {"previous", ToInt(r[3])},
                         {"operator", ToText(r[4])},
                         {"reason", ToText(r[5])},
                         {"at", ToInt(r[6])}});
    }
  });
  Json items = Json::array();
  for (const auto& item : service_.Data().catalog) {
    auto own = item.prices.find(kCurrencyDI);
    if (own == item.prices.end()) continue;
    Json row = {{"itemId", item.itemId},       {"displayName", item.displayName},
                {"itemClass", item.itemClass}, {"catalogPrice", own->second},
                {"price", own->second},        {"source", "data"}};
    if (auto it = set.find(item.itemId); it != set.end()) {
      row.update({{"price", it->second.first}, {"source", "console"}, {"changedAt", it->second.second}});
    }
    items.push_back(row);
  }
  return {{"items", items}, {"changes", changes}, {"maxPrice", kMaxPrice}};
}

Json AdminService::SetCatalogPrice(const std::string& op, const std::string& itemId, std::int64_t price,
                                   const std::string& reason) {
  CheckReason(reason);
  const CatalogItem* item = service_.Data().FindItem(itemId);
  if (!item) ThrowError(404, ErrorCode::ItemNotFound, "no catalog item " + itemId.substr(0, 128));
  auto own = item->prices.find(kCurrencyDI);
  if (own == item->prices.end()) ThrowInvalid(itemId + " is not sold for Diamantitos");
  if (price < 1 || price > kMaxPrice) ThrowInvalid("price must lie in 1..1000000");
  std::int64_t previous = own->second;
  std::string changeId = RandomHex(16);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    auto before = tx.Query("SELECT price FROM catalog_prices WHERE item_id = ? AND currency = ?",
                           {itemId, std::string(kCurrencyDI)});
    previous = before.empty() ? own->second : ToInt(before[0][0]);
    std::int64_t now = service_.Now();
    if (price == own->second) {
      tx.Query("DELETE FROM catalog_prices WHERE item_id = ? AND currency = ?", {itemId, std::string(kCurrencyDI)});
    } else {
      tx.Query(
          "INSERT INTO catalog_prices (item_id, currency, price, changed_at) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (item_id, currency) DO UPDATE SET price = excluded.price, changed_at = excluded.changed_at",
          {itemId, std::string(kCurrencyDI), price, now});
    }
    tx.Query(
        "INSERT INTO catalog_price_changes (change_id, item_id, currency, price, previous, operator, reason, at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {changeId, itemId, std::string(kCurrencyDI), price, previous, op, reason, now});
    Record(tx, op, "catalog-price", itemId, reason, {{"changeId", changeId}, {"price", price}, {"previous", previous}});
  });
  service_.CatalogPricesChanged();
  return {{"itemId", itemId}, {"price", price}, {"previous", previous}, {"changeId", changeId}};
}

Json AdminService::Ads(std::int64_t days) {
  days = std::clamp<std::int64_t>(days, 1, 90);
  std::int64_t since = UtcDay(service_.Now()) - days + 1;
  Json placements = Json::array();
  for (const auto& p : service_.Data().placements) {
    placements.push_back({{"placementId", p.placementId},
                          {"placementName", p.placementName},
                          {"rewardId", p.rewardId},
                          {"rewardName", p.rewardName},
                          {"viewsPerDay", p.viewsPerDay},
                          {"grantCurrencies", p.grantCurrencies}});
  }
  // Day, placement -> the figures of that day.
  std::map<std::pair<std::int64_t, std::string>, Json> perDay;
  auto cell = [&](std::int64_t day, const std::string& placement) -> Json& {
    Json& row = perDay[{day, placement}];
    if (row.is_null()) row = {{"date", DayText(day)}, {"placementId", placement}, {"views", 0}, {"viewers", 0}};
    return row;
  };
  service_.GetStorage().Read([&](StorageTx& tx) {
    perDay.clear();
    for (const auto& r : tx.Query("SELECT day, placement_id, SUM(used), COUNT(*) FROM ad_views WHERE day >= ? "
                                  "GROUP BY day, placement_id",
                                  {since})) {
      Json& row = cell(ToInt(r[0]), ToText(r[1]));
      row["views"] = ToInt(r[2]);
      row["viewers"] = ToInt(r[3]);
    }
    // The day's length written in the text: PostgreSQL groups by an
    // expression only when it is the selected one, parameters included.
    for (const auto& r : tx.Query("SELECT at / 86400000, placement_id, activity, COUNT(*) FROM ad_activity "
                                  "WHERE at >= ? GROUP BY at / 86400000, placement_id, activity",
                                  {since * kDayMs})) {
      cell(ToInt(r[0]), ToText(r[1]))["activity"][ToText(r[2])] = ToInt(r[3]);
    }
  });
  Json rows = Json::array();
  for (auto it = perDay.rbegin(); it != perDay.rend(); ++it) rows.push_back(it->second);
  return {{"placements", placements}, {"days", rows}, {"since", DayText(since)}};
}

}  // namespace zupi::backend

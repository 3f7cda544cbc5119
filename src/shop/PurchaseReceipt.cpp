/*
 * Decides which goods of a purchase arrived by comparing two inventory snapshots, and words the
 * result for the player. Both snapshots become unit counts per item id, and their difference is
 * the pool from which every good draws its needs. The verdicts are kept by position in the
 * selection, so the order of drawing does not show in the text.
 */
#include "shop/PurchaseReceipt.h"

#include "platform/ui/Texts.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace zupi {
namespace {

using engine::backend::ItemInstance;
using Units = std::map<std::string, int64_t>;

// An instance without a use count (a hat) is one unit.
Units Held(const std::vector<ItemInstance>& items) {
  Units held;
  for (const ItemInstance& i : items) held[i.ItemId] += i.RemainingUses.value_or(1);
  return held;
}

Units Needed(const ZupiCatalogItem& good) {
  // A bundle counts by its contents, not by its own id, and repeated ids add up: contents a, a, b
  // need a:2 and b:1.
  Units need;
  if (good.BundledItems.empty()) {
    need[good.ItemId] = 1;
  } else {
    for (const std::string& id : good.BundledItems) ++need[id];
  }
  return need;
}

int64_t Size(const Units& u) {
  return std::accumulate(u.begin(), u.end(), int64_t{0}, [](int64_t s, const auto& kv) { return s + kv.second; });
}

bool TakeFrom(Units& arrived, const Units& need) {
  // All needs are checked before any is subtracted, so a good that falls short leaves the counts
  // as they were for the next one.
  for (const auto& [id, n] : need)
    if (arrived[id] < n) return false;
  for (const auto& [id, n] : need) arrived[id] -= n;
  return true;
}

std::string Name(const ZupiCatalogItem& good) { return ZupiCatalogItem::ShownName(good); }

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

PurchaseReceipt ReadPurchaseReceipt(const std::vector<ZupiCatalogItem>& selection,
                                    const std::vector<ItemInstance>& before, const std::vector<ItemInstance>& after) {
  Units arrived = Held(after);
  // A count goes negative when units were used up between the snapshots; TakeFrom then fails for
  // that id, as a need is at least 1.
  for (const auto& [id, n] : Held(before)) arrived[id] -= n;
  std::vector<size_t> order(selection.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return Size(Needed(selection[a])) > Size(Needed(selection[b])); });
  std::vector<bool> got(selection.size(), false);
  for (size_t i : order) got[i] = TakeFrom(arrived, Needed(selection[i]));
  PurchaseReceipt receipt;
  for (size_t i = 0; i < selection.size(); ++i)
    (got[i] ? receipt.bought : receipt.missing).push_back(Name(selection[i]));
  return receipt;
}

std::string ReceiptText(const PurchaseReceipt& receipt) {
  std::string text;
  if (!receipt.bought.empty()) text = engine::Tr("¡Comprado!\n{}", {Joined(receipt.bought)});
  if (!receipt.missing.empty())
    text += (text.empty() ? "" : "\n") + engine::Tr("No se pudo comprar: {}", {Joined(receipt.missing)});
  return text;
}

}  // namespace zupi

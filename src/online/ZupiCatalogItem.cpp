/*
 * Builds the game's catalog entries from backend ones and picks the texts to show. The custom data
 * is JSON inside a string field, so both the copying and the choice of text go through the same
 * tolerant parser. The text functions work on a plain backend entry and parse its custom data at
 * each call.
 */
#include "online/ZupiCatalogItem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/Texts.h"

namespace zupi {

bool CatalogCustomData::Parse(const std::string& text, CatalogCustomData& out) {
  // Cleared first, so a reused record keeps nothing from an earlier parse.
  out = {};
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto str = [&](const char* k, std::string& v) {
    if (auto it = j.find(k); it != j.end() && it->is_string()) v = it->get<std::string>();
  };
  auto num = [&](const char* k, int& v) {
    // Accepts any JSON number and drops the fraction: 2.9 gives 2.
    if (auto it = j.find(k); it != j.end() && it->is_number()) v = static_cast<int>(it->get<double>());
  };
  str("EnglishDesc", out.EnglishDesc);
  str("EnglishName", out.EnglishName);
  num("Index", out.Index);
  num("Units", out.Units);
  if (auto it = j.find("IsDisable"); it != j.end() && it->is_boolean()) out.IsDisable = it->get<bool>();
  return true;
}

void ZupiCatalogItem::CopyContent(const engine::backend::CatalogItem& baseItem) {
  // Assigns the base part only, so isSelected and isBuyed keep their values.
  static_cast<engine::backend::CatalogItem&>(*this) = baseItem;
  // Without a "DI" price the previous Diamantitos value stays, 10000 on a new entry.
  if (auto it = VirtualCurrencyPrices.find("DI"); it != VirtualCurrencyPrices.end()) Diamantitos = it->second;
  CatalogCustomData custom;
  if (!CustomData.empty() && CatalogCustomData::Parse(CustomData, custom)) {
    screenIndex = custom.Index;
    units = custom.Units;
  } else {
    screenIndex = 0;
  }
  IsLootBoxItem = std::find(Tags.begin(), Tags.end(), "lootbox") != Tags.end();
}

namespace {

// The English the custom data holds for an entry, or "" on a Spanish screen.
std::string EnglishOf(const engine::backend::CatalogItem& item, std::string CatalogCustomData::*field) {
  // The member pointer chooses the field, so name and description share these checks.
  CatalogCustomData custom;
  if (engine::Texts::spanish() || item.CustomData.empty() || !CatalogCustomData::Parse(item.CustomData, custom))
    return "";
  return custom.*field;
}

}  // namespace

std::string ZupiCatalogItem::ShownName(const engine::backend::CatalogItem& item) {
  std::string english = EnglishOf(item, &CatalogCustomData::EnglishName);
  if (!english.empty()) return english;
  return item.DisplayName.empty() ? item.ItemId : item.DisplayName;
}

std::string ZupiCatalogItem::ShownDescription(const engine::backend::CatalogItem& item) {
  std::string english = EnglishOf(item, &CatalogCustomData::EnglishDesc);
  return english.empty() ? item.Description : english;
}

int ZupiCatalogItem::Compare(const ZupiCatalogItem& x, const ZupiCatalogItem& y) const {
  // Compares rather than subtracts, since a difference of two ints could overflow.
  return x.screenIndex < y.screenIndex ? -1 : x.screenIndex > y.screenIndex ? 1 : 0;
}

}  // namespace zupi

// The game's catalog entry: a copy of one backend catalog entry with what the
// shop, the loot box and the closet add to it (selection, ownership, the
// Diamantitos price, the display position and units from the custom data).
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend/Records.h"

namespace zupi {

// The custom data of a catalog entry; absent fields read as 0/false/empty.
struct CatalogCustomData {
  std::string EnglishDesc;
  std::string EnglishName;
  int Index = 0;
  int Units = 0;
  bool IsDisable = false;

  // False when the text is no JSON record (the record then stays empty).
  static bool Parse(const std::string& text, CatalogCustomData& out);
};

class ZupiCatalogItem : public engine::backend::CatalogItem {
 public:
  bool isSelected = false;
  bool isBuyed = false;
  uint32_t Diamantitos = 10000;
  int screenIndex = 0;
  int units = 0;
  bool IsLootBoxItem = false;

  ZupiCatalogItem() = default;
  explicit ZupiCatalogItem(const engine::backend::CatalogItem& baseItem) { CopyContent(baseItem); }

  // Copies every backend field; the "DI" price replaces Diamantitos when the
  // entry has one; the custom data gives screenIndex and units.
  void CopyContent(const engine::backend::CatalogItem& baseItem);

  // The entry's name and description as the service words them in the
  // interface language: its custom data's English in English (the service's
  // own text, never a translation by the game), else the catalog's Spanish.
  // A nameless entry is named by its id.
  static std::string ShownName(const engine::backend::CatalogItem& item);
  static std::string ShownDescription(const engine::backend::CatalogItem& item);

  // Orders by screenIndex: -1, 0 or 1. Any instance serves as the comparer.
  int Compare(const ZupiCatalogItem& x, const ZupiCatalogItem& y) const;
  bool operator()(const ZupiCatalogItem& x, const ZupiCatalogItem& y) const { return Compare(x, y) < 0; }
};

}  // namespace zupi

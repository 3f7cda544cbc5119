// Records as the game-backend client delivers them: inventory items and
// catalog entries. Plain values; a missing field reads as 0, false or empty.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::backend {

struct ItemInstance {
  std::string ItemId;
  std::string ItemInstanceId;
  std::string ItemClass;
  std::optional<int> RemainingUses;
  std::string DisplayName;
  std::string CatalogVersion;
  std::map<std::string, std::string> CustomData;
};

struct CatalogItem {
  std::string ItemId;
  std::string ItemClass;
  std::string DisplayName;
  std::string Description;
  std::vector<std::string> Tags;
  std::string CustomData;  // JSON text
  std::map<std::string, uint32_t> VirtualCurrencyPrices;
  std::vector<std::string> BundledItems;
  bool IsStackable = false;
  std::string CatalogVersion;
  std::optional<int> UsageCount;
};

}  // namespace engine::backend

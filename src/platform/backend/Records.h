// Records as the game-backend client delivers them: inventory items and
// catalog entries. Plain values; a missing field reads as 0, false or empty.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// One virtual-currency balance of an inventory answer.
struct CurrencyBalance {
  std::string code;
  int64_t amount = 0;
};

struct InventoryAnswer {
  std::vector<ItemInstance> items;
  std::vector<CurrencyBalance> balances;
};

// The service's answer records, read leniently (wrong or missing fields read
// as empty) so that one odd entry never loses the rest of a list.
CatalogItem CatalogItemFromJson(const nlohmann::json& j);
std::vector<CatalogItem> CatalogFromJson(const nlohmann::json& answer);
ItemInstance ItemInstanceFromJson(const nlohmann::json& j);
InventoryAnswer InventoryFromJson(const nlohmann::json& answer);

}  // namespace engine::backend

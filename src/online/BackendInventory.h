// The backend catalog, the player's inventory and player data: downloads,
// purchases with Diamantitos, consumption of power-ups. Keeps the last lists
// it downloaded, tells the scenes by notices when they arrive, and copies
// what the profile needs into it.
//
// Static, main thread. Every operation does nothing while the login has not
// succeeded. Scenes subscribe to the notices when enabled and unsubscribe
// when disabled; a notice raised with no subscriber reaches nobody.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "online/PlayerDataTags.h"
#include "online/ZupiCatalogItem.h"
#include "platform/Notice.h"
#include "platform/backend/Connection.h"
#include "platform/backend/Records.h"

namespace zupi {

class BackendInventory {
 public:
  BackendInventory() = delete;

  static inline std::optional<std::vector<engine::backend::CatalogItem>> m_catalog;
  static inline std::optional<std::vector<engine::backend::ItemInstance>> m_inventory;
  static inline bool m_shopCatalogReceived = false;
  static inline bool m_inventoryReceived = false;
  static inline bool m_gettingCatalog = false;
  static inline bool m_gettingInventory = false;
  static inline int numItemsToBuy = 0;
  static inline int numItemProcessedToBuy = 0;
  // The worn skin's item id as the player data gave it, kept until the
  // inventory that holds it has arrived (the two answers come in any order).
  static inline std::optional<std::string> m_pendingSkinId;

  static inline engine::Notice InventoryReceived;
  static inline engine::Notice ShopCatalogReceived;
  static inline engine::Notice OnEventSkinReceived;

  static void AsyncDownloadCatalogItems();
  // Starts a catalog download when none has arrived yet; the current list (none until the answer).
  static const std::optional<std::vector<engine::backend::CatalogItem>>& GetShopCatalog();
  static std::optional<engine::backend::CatalogItem> GetShopCatalogItem(const std::string& itemClass);
  static void AsyncDownloadInventoryItems();
  static const std::optional<std::vector<engine::backend::ItemInstance>>& GetPlayerInventory();
  static std::optional<engine::backend::ItemInstance> GetPlayerInventoryItem(const std::string& itemClass);
  // Consumes `quantity` uses (clamped to 0..remaining) of one item instance.
  static void ConsumeItem(const std::optional<engine::backend::ItemInstance>& item, int quantity);
  // Buys every item at its "DI" price; the inventory is downloaded once all have answered.
  static void BuyItemListWithVirtualCurrency(const std::vector<ZupiCatalogItem>& items);
  static bool IsItemListReceived() { return m_inventoryReceived; }
  static bool IsShopCatalogReceived() { return m_shopCatalogReceived; }

  static void SetPlayerData(PlayerDataTags tag, const std::string& data);
  static void SetPlayerData(PlayerDataTags tag, const char* data) { SetPlayerData(tag, std::string(data)); }
  // No value removes the key at the backend (sent as null).
  static void SetPlayerData(PlayerDataTags tag, const std::optional<std::string>& data);
  static void GetPlayerdata(PlayerDataTags tag);
  // No list (none) reads every key.
  static void GetPlayerdata(const std::optional<std::vector<PlayerDataTags>>& tagList);
  static void GetPlayerdata() { GetPlayerdata(PlayerDataTags::allTags); }

  // Start values of every field and no subscribers (tests).
  static void ResetToStartValues();

 private:
  // The answers, on the main thread.
  static void OnCatalog(const engine::backend::Answer& a);
  static void OnInventory(const engine::backend::Answer& a);
  static void OnPurchase(const engine::backend::Answer& a);
  static void OnPlayerData(const engine::backend::Answer& a);
};

}  // namespace zupi

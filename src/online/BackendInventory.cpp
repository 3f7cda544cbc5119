/*
 * Downloads the catalog, inventory and player data into static fields and passes the results to
 * the profile and to the notices. A getting flag keeps a second download of the same list from
 * starting while one is under way. Purchases end in a fresh inventory download, and so does a worn
 * skin the profile does not hold yet; OnInventory then finishes that skin. The received flags mean
 * that a list came in while someone was subscribed, not merely that it is stored.
 */
#include "online/BackendInventory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using engine::backend::Answer;
using engine::backend::CatalogItem;
using engine::backend::ItemInstance;
using P = ProfsAndPrefs;

}  // namespace

// ---- catalog ----------------------------------------------------------------------------

void BackendInventory::AsyncDownloadCatalogItems() {
  if (m_gettingCatalog) return;
  Backend::WhenOnline([](engine::backend::Client& c) {
    // Set inside the lambda, so a call made while offline does not block later ones, and before
    // the request, so that OnCatalog clears it afterwards.
    m_gettingCatalog = true;
    c.ReadCatalog(OnCatalog);
  });
}

void BackendInventory::OnCatalog(const Answer& a) {
  // Cleared before the error check, so a failed download can be tried again.
  m_gettingCatalog = false;
  if (!a.ok) {
    engine::Debug::LogError(Backend::ErrorReport(a));
    return;
  }
  m_catalog = engine::backend::CatalogFromJson(a.data);
  // With no subscriber the list is kept, but the profile gets no items and the flag stays false,
  // so the next GetShopCatalog asks for the catalog again.
  if (ShopCatalogReceived.count() == 0) return;
  for (const CatalogItem& item : *m_catalog) P::AddItemToShopCatalog(item);
  ShopCatalogReceived.Raise();
  m_shopCatalogReceived = true;
}

// The reference is to the shared list, which the next answer replaces; copy whatever has to last
// longer.
const std::optional<std::vector<CatalogItem>>& BackendInventory::GetShopCatalog() {
  if (!m_shopCatalogReceived) AsyncDownloadCatalogItems();
  return m_catalog;
}

std::optional<CatalogItem> BackendInventory::GetShopCatalogItem(const std::string& itemClass) {
  // An empty class would otherwise match the first item that has no class.
  if (itemClass.empty() || !m_catalog) return std::nullopt;
  for (const CatalogItem& item : *m_catalog)
    if (item.ItemClass == itemClass) return item;
  return std::nullopt;
}

// ---- inventory --------------------------------------------------------------------------

void BackendInventory::AsyncDownloadInventoryItems() {
  if (m_gettingInventory) return;
  Backend::WhenOnline([](engine::backend::Client& c) {
    m_gettingInventory = true;
    c.ReadInventory(OnInventory);
  });
}

void BackendInventory::OnInventory(const Answer& a) {
  m_gettingInventory = false;
  if (!a.ok) {
    engine::Debug::LogError("OnInventoryFailure" + Backend::ErrorReport(a));
    return;
  }
  engine::backend::InventoryAnswer inv = engine::backend::InventoryFromJson(a.data);
  m_inventory = inv.items;
  // Listeners run before the profile is updated below, so they should read the new items from
  // m_inventory.
  if (InventoryReceived.count() > 0) {
    InventoryReceived.Raise();
    m_inventoryReceived = true;
  }
  for (const auto& b : inv.balances)
    if (b.code == "DI") P::MergeServiceBalance(b.amount);
  // Must come before the pending skin is put on, since that depends on the profile holding the
  // item.
  for (const ItemInstance& item : inv.items) P::AddItemToInventory(item);
  if (m_pendingSkinId) {
    // Worn when the player owns it; either way the listeners hear the answer.
    P::SetInventoryItem(*m_pendingSkinId);
    m_pendingSkinId.reset();
    OnEventSkinReceived.Raise();
  }
  // Saved last, so that one write covers the balance, the items and the skin.
  P::Save();
}

const std::optional<std::vector<ItemInstance>>& BackendInventory::GetPlayerInventory() { return m_inventory; }

std::optional<ItemInstance> BackendInventory::GetPlayerInventoryItem(const std::string& itemClass) {
  if (!m_inventory) return std::nullopt;
  for (const ItemInstance& item : *m_inventory)
    if (item.ItemClass == itemClass) return item;
  return std::nullopt;
}

void BackendInventory::ConsumeItem(const std::optional<ItemInstance>& item, int quantity) {
  // An item without a use count, or with none left, sends nothing.
  if (!item || !item->RemainingUses || *item->RemainingUses <= 0) return;
  // With 3 uses left, 5 becomes 3 and -2 becomes 0. The stored list is not changed here; it shows
  // the new count after the next inventory download.
  int count = std::clamp(quantity, 0, *item->RemainingUses);
  // The answer's lambda holds its own copy of the id, because item may be gone by then.
  std::string id = item->ItemInstanceId;
  Backend::WhenOnline([&](engine::backend::Client& c) {
    c.Consume(id, count, [id](const Answer& a) {
      if (a.ok)
        engine::Debug::Log("Item consumido: " + id);
      else
        engine::Debug::LogError("OnInventoryFailure" + Backend::ErrorReport(a));
    });
  });
}

void BackendInventory::BuyItemListWithVirtualCurrency(const std::vector<ZupiCatalogItem>& items) {
  if (items.empty()) return;
  Backend::WhenOnline([&](engine::backend::Client& c) {
    // Both counters are set before the first purchase goes out, so that no answer is counted
    // against old values. They are shared, so one list has to be answered in full before another
    // is bought.
    numItemsToBuy = static_cast<int>(items.size());
    numItemProcessedToBuy = 0;
    for (const ZupiCatalogItem& item : items) {
      // The "DI" entry wins over Diamantitos: an entry of 50 beside a Diamantitos of 80 buys at
      // 50.
      auto price = item.VirtualCurrencyPrices.find("DI");
      uint32_t di = price != item.VirtualCurrencyPrices.end() ? price->second : item.Diamantitos;
      c.Purchase(item.ItemId, "DI", di, "", OnPurchase);
    }
  });
}

void BackendInventory::OnPurchase(const Answer& a) {
  // Failures count too; otherwise one refused item out of three would stop the count at 2 and the
  // download below would never start.
  ++numItemProcessedToBuy;
  if (a.ok) {
    engine::Debug::Log("OnPruchaseOk: " + a.data.dump());
  } else {
    engine::Debug::Log("OnPurchaseError: " + a.error.name + " | " + Backend::ErrorReport(a));
  }
  if (numItemProcessedToBuy == numItemsToBuy) AsyncDownloadInventoryItems();
}

// ---- player data ------------------------------------------------------------------------

void BackendInventory::SetPlayerData(PlayerDataTags tag, const std::string& data) {
  // The explicit optional selects the overload below; the plain string would call this function
  // again without end.
  SetPlayerData(tag, std::optional<std::string>(data));
}

void BackendInventory::SetPlayerData(PlayerDataTags tag, const std::optional<std::string>& data) {
  Backend::WhenOnline([&](engine::backend::Client& c) {
    if (tag == PlayerDataTags::currentSkinId) m_pendingSkinId.reset();  // the player's own choice wins
    c.WritePlayerData({{PlayerDataTagName(tag), data}}, [](const Answer& a) {
      if (a.ok)
        engine::Debug::Log("Data Send Ok");
      else
        engine::Debug::Log("Error on send data :(");
    });
  });
}

void BackendInventory::GetPlayerdata(PlayerDataTags tag) {
  if (tag == PlayerDataTags::allTags)
    GetPlayerdata(std::nullopt);
  else
    GetPlayerdata(std::vector<PlayerDataTags>{tag});
}

void BackendInventory::GetPlayerdata(const std::optional<std::vector<PlayerDataTags>>& tagList) {
  std::vector<std::string> keys;
  if (tagList)
    for (PlayerDataTags t : *tagList)
      if (t != PlayerDataTags::allTags) keys.push_back(PlayerDataTagName(t));
  // An empty key list asks for everything, so a list holding just allTags does the same as no
  // list.
  Backend::WhenOnline([&](engine::backend::Client& c) { c.ReadPlayerData(keys, OnPlayerData); });
}

void BackendInventory::OnPlayerData(const Answer& a) {
  if (!a.ok) {
    engine::Debug::Log("layer Data Error" + a.error.message);
    return;
  }
  auto data = a.data.find("data");
  if (data == a.data.end() || !data->is_object()) return;
  for (const auto& [key, value] : data->items()) {
    if (PlayerDataTagFromKey(key) != PlayerDataTags::currentSkinId) continue;
    // A value that is not a string, such as a JSON null, is treated as an empty skin id. An empty
    // id or "null" skips the wait for the inventory and goes straight to SetInventoryItem.
    std::string skin = value.is_string() ? value.get<std::string>() : std::string();
    if (!skin.empty() && skin != "null" && !P::HaveItemInIventory(skin)) {
      // The inventory is not in yet: wear the skin once it is.
      m_pendingSkinId = skin;
      // The pending id is stored first because a download may already be running; this call then
      // does nothing and that download's answer puts the skin on.
      AsyncDownloadInventoryItems();
      continue;
    }
    P::SetInventoryItem(skin);
    OnEventSkinReceived.Raise();
  }
}

void BackendInventory::ResetToStartValues() {
  m_catalog.reset();
  m_inventory.reset();
  // The getting flags must be cleared too, or the next download would be refused as already
  // running.
  m_shopCatalogReceived = m_inventoryReceived = m_gettingCatalog = m_gettingInventory = false;
  numItemsToBuy = numItemProcessedToBuy = 0;
  m_pendingSkinId.reset();
  InventoryReceived.Clear();
  ShopCatalogReceived.Clear();
  OnEventSkinReceived.Clear();
}

}  // namespace zupi

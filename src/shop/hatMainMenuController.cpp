/*
 * Takes the catalog and the inventory from two separate notices and joins them into the closet's
 * entries. Each handler keeps its own copy and raises a flag; MatchItemAndCloset waits for both
 * flags, so the order of arrival doesn't matter. NextHat reads the inventory afresh instead. The
 * closet build, NextHat and the skin notice draw the hero's skin through ChangeSkinImage, and the
 * worn skin itself lives in the profile, shared with the closet entries.
 */
#include "shop/hatMainMenuController.h"

#include <algorithm>
#include <set>

#include "online/BackendInventory.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"
#include "shop/ShopAssetsContainer.h"
#include "shop/SkinInfo.h"

namespace zupi {

using P = ProfsAndPrefs;
using engine::backend::CatalogItem;
using engine::backend::ItemInstance;

void hatMainMenuController::Fields(engine::FieldList& f) {
  f("hatGameObject", &hatMainMenuController::hatGameObject)("ClosetGrid", &hatMainMenuController::ClosetGrid)(
      "ClosetItemPrefab", &hatMainMenuController::ClosetItemPrefab)("ShopAssets", &hatMainMenuController::ShopAssets)(
      "NetworkRelatedButton", &hatMainMenuController::NetworkRelatedButton);
}

void hatMainMenuController::Start() { StartCoroutine(GetCatalogAfterLogin()); }

engine::Task hatMainMenuController::GetCatalogAfterLogin() {
  co_await engine::WaitUntil{[] { return P::m_isLoginOk; }};
  BackendInventory::AsyncDownloadCatalogItems();
}

void hatMainMenuController::OnEnable() {
  // Removing first keeps one subscription per handler, even if an earlier one is still there.
  BackendInventory::ShopCatalogReceived.Remove(this, &hatMainMenuController::PopullateClosetItems);
  BackendInventory::ShopCatalogReceived.Add(this, &hatMainMenuController::PopullateClosetItems);
  BackendInventory::InventoryReceived.Remove(this, &hatMainMenuController::InventoryReceived);
  BackendInventory::InventoryReceived.Add(this, &hatMainMenuController::InventoryReceived);
  // Lowered before the coroutine starts, so the closet waits for notices that come after this
  // enable and isn't built from an earlier visit's lists.
  m_inventoryEventReceived = m_shopEventReceived = false;
  m_CoMatcherIsRunning = true;
  CoMatcher = StartCoroutine(MatchItemAndCloset());
  BackendInventory::OnEventSkinReceived.Remove(this, &hatMainMenuController::ChangeHatZupiMosquito);
  BackendInventory::OnEventSkinReceived.Add(this, &hatMainMenuController::ChangeHatZupiMosquito);
  SetNetworkButtons(false);
}

void hatMainMenuController::OnDisable() {
  BackendInventory::ShopCatalogReceived.Remove(this, &hatMainMenuController::PopullateClosetItems);
  BackendInventory::InventoryReceived.Remove(this, &hatMainMenuController::InventoryReceived);
  if (m_CoMatcherIsRunning) StopCoroutine(CoMatcher);
  BackendInventory::OnEventSkinReceived.Remove(this, &hatMainMenuController::ChangeHatZupiMosquito);
  StopAllCoroutines();
}

void hatMainMenuController::SetNetworkButtons(bool interactable) {
  for (auto& b : NetworkRelatedButton)
    if (b) b->interactable = interactable;
}

void hatMainMenuController::PopullateClosetItems() {
  m_closetCatalog = BackendInventory::m_catalog;
  m_closetCatalogOrdered.clear();
  if (m_closetCatalog)
    for (const CatalogItem& entry : *m_closetCatalog) {
      ZupiCatalogItem item;
      item.CopyContent(entry);
      // An entry without custom data is kept with index 0; with it, a disabled one is dropped
      // before it reaches the list.
      if (!entry.CustomData.empty()) {
        CatalogCustomData custom;
        CatalogCustomData::Parse(entry.CustomData, custom);
        if (custom.IsDisable) continue;
        item.screenIndex = custom.Index;
        item.units = custom.Units;
      } else {
        item.screenIndex = 0;
      }
      if (ShopAssetsContainer::IsSkinClass(item.ItemClass)) m_closetCatalogOrdered.push_back(item);
    }
  // The sort is stable, so skins of equal rank keep their catalog order.
  std::stable_sort(m_closetCatalogOrdered.begin(), m_closetCatalogOrdered.end(), ZupiCatalogItem());
  m_shopEventReceived = true;
}

void hatMainMenuController::InventoryReceived() {
  m_playerItems = BackendInventory::GetPlayerInventory();
  m_inventoryEventReceived = true;
}

engine::Task hatMainMenuController::MatchItemAndCloset() {
  co_await engine::WaitUntil{[] { return P::m_isLoginOk; }};
  BackendInventory::AsyncDownloadInventoryItems();
  co_await engine::WaitUntil{[this] { return m_inventoryEventReceived && m_shopEventReceived; }};
  SetNetworkButtons(true);
  if (ClosetGrid) {
    engine::Transform& grid = ClosetGrid->transform();
    // Counting up works only while Destroy leaves the children attached for the moment; if they
    // left at once, the indexes would shift and children would be missed.
    for (size_t i = 0; i < grid.childCount(); ++i) engine::Destroy(grid.GetChild(i)->gameObject());
  }
  // Returns null when the prefab, the grid or the entry's SkinInfo is missing, so callers check
  // it. An entry that brings no asset container of its own gets the menu's.
  auto add = [this]() -> SkinInfo* {
    if (!ClosetItemPrefab || !ClosetGrid) return nullptr;
    engine::GameObject* entry = engine::Instantiate(ClosetItemPrefab.get(), ClosetGrid.get());
    auto* info = entry->GetComponent<SkinInfo>();
    if (info && !info->skinAssetPrefab) info->skinAssetPrefab = ShopAssets;
    return info;
  };
  if (SkinInfo* none = add()) none->SetSkinInfo(true, std::nullopt);
  // Ownership goes by item class, so two copies of a hat count once, and without an inventory the
  // catalog skins all come out grey.
  std::set<std::string> owned;
  if (m_playerItems)
    for (const ItemInstance& item : *m_playerItems) owned.insert(item.ItemClass);
  for (const ZupiCatalogItem& skin : m_closetCatalogOrdered)
    if (SkinInfo* info = add()) info->SetSkinInfo(owned.count(skin.ItemClass) > 0, skin);
  for (int i = 0; i < 3; ++i)
    if (SkinInfo* filler = add()) filler->MakeDummy();
  // Coming back to the menu the hero wears his skin again.
  if (P::skinSelected) ChangeSkinImage(BackendInventory::GetShopCatalogItem(P::skinSelected->ItemClass));
  m_CoMatcherIsRunning = false;
}

// Steps to the next owned skin in inventory order, with no skin after the last. With a hat at 0, a
// power-up at 1 and a hat at 2, wearing 0 starts the scan at 1 and takes 2; the next press starts
// at 3, finds nothing and undresses the hero; the one after starts again at 0.
void hatMainMenuController::NextHat() {
  if (P::m_isLoginOk && BackendInventory::IsShopCatalogReceived() && BackendInventory::IsItemListReceived()) {
    const auto& inventory = BackendInventory::GetPlayerInventory();
    int n = inventory ? static_cast<int>(inventory->size()) : 0;
    int a = -1;
    if (P::skinSelected && inventory)
      for (int i = 0; i < n; ++i)
        if ((*inventory)[static_cast<size_t>(i)].ItemInstanceId == P::skinSelected->ItemInstanceId &&
            (*inventory)[static_cast<size_t>(i)].ItemId == P::skinSelected->ItemId) {
          a = i;
          break;
        }
    int start = a + 1 > n ? 0 : a + 1;
    std::optional<std::string> value;
    // Cleared after the search above, which still needs the worn instance; if the scan finds no
    // further skin, this and the empty value are what remain.
    P::skinSelected.reset();
    for (int i = start; i < n; ++i) {
      const ItemInstance& item = (*inventory)[static_cast<size_t>(i)];
      if (ShopAssetsContainer::IsSkinClass(item.ItemClass)) {
        P::skinSelected = item;
        value = item.ItemId;
        break;
      }
    }
    BackendInventory::SetPlayerData(PlayerDataTags::currentSkinId, value);
  }
  // Also reached before the login or the downloads, when it just redraws the skin already worn.
  ChangeSkinImage(P::skinSelected ? BackendInventory::GetShopCatalogItem(P::skinSelected->ItemClass) : std::nullopt);
}

void hatMainMenuController::ChangeSkinImage(const std::optional<CatalogItem>& citem) {
  engine::Image* image = hatGameObject ? hatGameObject->GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  if (citem && !citem->ItemClass.empty()) {
    std::vector<std::string> parts = ShopAssetsContainer::SplitDots(citem->ItemClass);
    if (parts.empty()) return;
    image->SetEnabled(true);
    const ShopSprite* asset = nullptr;
    if (ShopAssets)
      if (auto* assets = ShopAssets->GetComponent<ShopAssetsContainer>())
        asset = assets->Find(parts.size() > 1 ? parts[1] : std::string());
    image->sprite = asset ? asset->idle : nullptr;
    // A class with no matching picture hides the image, just as having no skin does.
    if (!image->sprite) image->SetEnabled(false);
  } else {
    image->SetEnabled(false);
  }
}

void hatMainMenuController::ChangeHatZupiMosquito() { StartCoroutine(UpdateSkinAsync()); }

engine::Task hatMainMenuController::UpdateSkinAsync() {
  co_await engine::WaitUntil{
      [this] { return m_inventoryEventReceived && m_shopEventReceived && P::skinSelected.has_value(); }};
  // The wait above includes skinSelected, so it can be read here even when the notice came before
  // the skin was known.
  std::optional<CatalogItem> entry = P::GetShopCatalogItem(P::skinSelected->ItemId);
  ChangeSkinImage(entry);
}

ZUPI_REGISTER(hatMainMenuController)
ZUPI_UI_ACTION(hatMainMenuController, NextHat)

}  // namespace zupi

/*
 * Runs the shop screen: it fills the panels from the downloaded catalog, keeps the cost of the
 * selection, buys it and arms the prize wheel. Start sends the requests and launches
 * PopullateShopItems, which waits for login, catalog and inventory before it builds entries;
 * m_shopItemPopullated then lets the wheel's content and later ownership refreshes through.
 * Entries call UpdateCredit when toggled, and BuySelectedItems relies on the m_cost it leaves. A
 * purchase is judged by two inventory notices, one before and one after buying, which
 * WaitForNextInventory tells apart by counting arrivals.
 */
#include "shop/ShopScript.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "online/Backend.h"
#include "online/BackendInventory.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"
#include "shop/LootBoxScript.h"
#include "shop/PurchaseReceipt.h"
#include "shop/ShopAssetsContainer.h"
#include "shop/ShopItemScript.h"

namespace zupi {

using P = ProfsAndPrefs;
using engine::backend::CatalogItem;

void ShopScript::Fields(engine::FieldList& f) {
  f("itemsRectangle", &ShopScript::itemsRectangle)("iapItemsRectangle", &ShopScript::iapItemsRectangle)(
      "PrefabItem", &ShopScript::PrefabItem)("lootBoxGameObject", &ShopScript::lootBoxGameObject)(
      "idleAnim", &ShopScript::idleAnim)("BlockingPanel", &ShopScript::BlockingPanel)("BuyItems",
                                                                                      &ShopScript::BuyItems);
}

// May be null; callers test it and then simply play nothing.
SoundManager* ShopScript::Sound() const { return SoundManager::OnMainCamera(); }

std::string ShopScript::PriceText(int64_t diamantitos) {
  return engine::Culture::FormatThousands(diamantitos) + " <sprite=\"ZupiEmoji\" index=1>";
}

// ---- lifecycle ------------------------------------------------------------------------

void ShopScript::OnEnable() {
  // Removing before adding keeps one subscription per notice however often the shop is enabled. A
  // double one would count each inventory twice in m_inventoryArrivals.
  BackendInventory::ShopCatalogReceived.Remove(this, &ShopScript::ShopItemsDownloaded);
  BackendInventory::ShopCatalogReceived.Add(this, &ShopScript::ShopItemsDownloaded);
  BackendInventory::InventoryReceived.Remove(this, &ShopScript::InventoryDownloaded);
  BackendInventory::InventoryReceived.Add(this, &ShopScript::InventoryDownloaded);
  LootBoxScript::OnPrizeGranted.Remove(this, &ShopScript::PrizeGranted);
  LootBoxScript::OnPrizeGranted.Add(this, &ShopScript::PrizeGranted);
  m_InventoryDownloaded = m_ShopItemDownloaded = m_shopItemPopullated = false;
  if (idleAnim) idleAnim->SetActive(true);
}

void ShopScript::OnDisable() {
  BackendInventory::ShopCatalogReceived.Remove(this, &ShopScript::ShopItemsDownloaded);
  BackendInventory::InventoryReceived.Remove(this, &ShopScript::InventoryDownloaded);
  LootBoxScript::OnPrizeGranted.Remove(this, &ShopScript::PrizeGranted);
}

void ShopScript::Start() {
  m_cost = 0;
  auto child = [this](const char* path) { return gameObject()->FindChild(path); };
  if (engine::GameObject* o = child("OverlayGameCoins/userGameCoins")) m_TFuserCoins = o->GetComponent<engine::Text>();
  if (engine::GameObject* o = child("btnComprar/tfSumItems")) m_TFitemsSelectedCost = o->GetComponent<engine::Text>();
  if (engine::GameObject* o = child("btnComprar/descriptionText")) m_TFitemDecription = o->GetComponent<engine::Text>();
  if (engine::GameObject* o = child("btnComprar/gameCoin")) m_buttonIconDiamantito = o->GetComponent<engine::Image>();
  if (m_TFuserCoins) m_TFuserCoins->text = engine::Culture::FormatThousands(P::currentDiamantitos);
  if (m_TFitemsSelectedCost) m_TFitemsSelectedCost->text = "";
  if (m_buttonIconDiamantito) m_buttonIconDiamantito->SetEnabled(false);
  SetBannerText(engine::Tr(kWelcome));
  // The panel set in the scene data wins; the child of that name is the fallback. Entries and
  // PopullateShopItems both work on this panel.
  if (!itemsRectangle) itemsRectangle = child("itemsPanel");
  m_shopAssetContainer = engine::World::Current()->FindObjectOfType<ShopAssetsContainer>(true);
  BackendInventory::AsyncDownloadCatalogItems();
  BackendInventory::AsyncDownloadInventoryItems();
  RequestLootBoxContent();
  // Started after the requests, but the order is not critical: the coroutine waits on flags that
  // the notices set, whichever answer comes first.
  StartCoroutine(PopullateShopItems());
}

void ShopScript::InventoryDownloaded() {
  m_InventoryDownloaded = true;
  // A counter rather than a flag, so WaitForNextInventory can tell a new arrival from one that
  // came before it began waiting.
  ++m_inventoryArrivals;
  // Before the entries exist there is nothing to refresh; PopullateShopItems checks ownership
  // itself while building them.
  if (m_shopItemPopullated) StartCoroutine(RefreshGoodsNextFrame());
}

void ShopScript::ShopItemsDownloaded() { m_ShopItemDownloaded = true; }

// A hat won on the wheel is owned now: its entry shows so once the inventory is in.
void ShopScript::PrizeGranted() { BackendInventory::AsyncDownloadInventoryItems(); }

// The profile takes the balance and the stock from the inventory only after
// the notice's handlers have run.
engine::Task ShopScript::RefreshGoodsNextFrame() {
  co_await engine::NextFrame{};
  RefreshOwnedGoods();
}

void ShopScript::RefreshOwnedGoods() {
  for (engine::GameObject* entry : Entries()) {
    auto* script = entry->GetComponent<ShopItemScript>();
    if (!script || !script->m_ZupiCatalogItem) continue;
    ZupiCatalogItem item = *script->m_ZupiCatalogItem;
    // Skips goods already marked, stackable goods, which may be bought again, and goods not held.
    // Ownership is looked up by ItemClass, not by ItemId.
    if (item.isBuyed || item.IsStackable || !BackendInventory::GetPlayerInventoryItem(item.ItemClass)) continue;
    if (auto* button = entry->GetComponent<engine::Button>()) button->interactable = false;
    // The copy is marked as bought and unselected, then handed back to SetUpShopItem, which stores
    // it and puts the bought tag on. The selection image is switched off separately because
    // SetUpShopItem does not touch it.
    item.isBuyed = true;
    item.isSelected = false;
    if (script->m_selectedImage) script->m_selectedImage->SetEnabled(false);
    script->SetUpShopItem(item, this);
  }
  // An entry that was selected and has just become owned must leave the total, so the cost is
  // added up again.
  UpdateCredit();
}

// ---- the entries ----------------------------------------------------------------------

engine::Task ShopScript::PopullateShopItems() {
  // Opened before the login finished, the requests of Start went nowhere: ask again once logged in.
  bool wasLoggedIn = P::m_isLoginOk;
  co_await engine::WaitUntil{[] { return P::m_isLoginOk; }};
  if (!wasLoggedIn) {
    // Only the lists still absent are requested again. The wheel's content has no such flag and is
    // always asked for here.
    if (!m_ShopItemDownloaded) BackendInventory::AsyncDownloadCatalogItems();
    if (!m_InventoryDownloaded) BackendInventory::AsyncDownloadInventoryItems();
    RequestLootBoxContent();
  }
  // Both lists are needed before building: the catalog gives the goods, and the inventory decides
  // which of them start as bought.
  co_await engine::WaitUntil{[this] { return m_InventoryDownloaded && m_ShopItemDownloaded; }};
  m_shopCatalog = BackendInventory::m_catalog;
  m_shopCatalogOrdered.clear();
  m_lootBoxCatalog.clear();
  if (m_shopCatalog)
    for (const CatalogItem& entry : *m_shopCatalog) {
      ZupiCatalogItem item;
      if (!entry.CustomData.empty()) {
        CatalogCustomData custom;
        CatalogCustomData::Parse(entry.CustomData, custom);
        // Disabled goods are dropped before anything is copied, so they reach neither the goods
        // panel nor the loot box list.
        if (custom.IsDisable) continue;
        item.CopyContent(entry);
        item.screenIndex = custom.Index;
        item.units = custom.Units;
      } else {
        item.CopyContent(entry);
        item.screenIndex = 0;
      }
      // A good without any price is left out of both lists, loot boxes included.
      if (item.VirtualCurrencyPrices.empty()) continue;
      auto di = item.VirtualCurrencyPrices.find("DI");
      // The tag makes a loot box, the "DI" price makes a good of the main panel, and the two tests
      // are independent. A tagged item priced in DI lands in both lists; one priced only in
      // another currency lands in the loot box list alone.
      item.IsLootBoxItem = std::find(item.Tags.begin(), item.Tags.end(), "lootbox") != item.Tags.end();
      if (di != item.VirtualCurrencyPrices.end()) {
        item.Diamantitos = di->second;
        m_shopCatalogOrdered.push_back(item);
      }
      if (item.IsLootBoxItem) m_lootBoxCatalog.push_back(item);
    }
  // The comparer's order; equal indices keep no promised order.
  std::stable_sort(m_shopCatalogOrdered.begin(), m_shopCatalogOrdered.end(), ZupiCatalogItem());

  // The loop below takes items by reference, so isBuyed is also recorded in m_shopCatalogOrdered,
  // not just in the entry's copy.
  engine::GameObject* goods = itemsRectangle.get();
  for (ZupiCatalogItem& item : m_shopCatalogOrdered) {
    if (!PrefabItem || !goods) break;
    engine::GameObject* entry = engine::Instantiate(PrefabItem.get(), goods);
    entry->name = item.ItemId;  // so an input script can press a good by its path
    if (!item.IsStackable && BackendInventory::GetPlayerInventoryItem(item.ItemClass)) {
      // With the button off a press no longer reaches ToggleSelectedMark, so an owned good cannot
      // be selected again.
      if (auto* button = entry->GetComponent<engine::Button>()) button->interactable = false;
      item.isBuyed = true;
      if (item.ItemClass.find(".lootbox.") != std::string::npos) engine::Debug::Log("Es una caja del tesoro");
    }
    if (auto* script = entry->GetComponent<ShopItemScript>()) script->SetUpShopItem(item, this);
  }
  // Three blank fillers close the panel. Entries returns them too, which is why loops over it
  // check for an item or rely on a cost of 0.
  for (int i = 0; i < 3 && PrefabItem && goods; ++i) {
    engine::GameObject* entry = engine::Instantiate(PrefabItem.get(), goods);
    if (auto* script = entry->GetComponent<ShopItemScript>()) script->SetUpShopItem(std::nullopt, nullptr);
  }
  for (const ZupiCatalogItem& item : m_lootBoxCatalog) {
    if (!PrefabItem || !iapItemsRectangle) break;
    engine::GameObject* entry = engine::Instantiate(PrefabItem.get(), iapItemsRectangle.get());
    if (auto* script = entry->GetComponent<ShopItemScript>()) script->SetUpShopItem(item, this);
  }
  // Set only once all entries are in place: it releases the coroutine holding the wheel's content,
  // which searches m_shopCatalogOrdered, and allows refreshes on later inventories.
  m_shopItemPopullated = true;
  if (idleAnim) idleAnim->SetActive(false);
  if (m_TFuserCoins) m_TFuserCoins->text = engine::Culture::FormatThousands(P::currentDiamantitos);  // as downloaded
}

std::vector<engine::GameObject*> ShopScript::Entries() const {
  std::vector<engine::GameObject*> out;
  // Lists the direct children of the goods panel only. Loot box entries under iapItemsRectangle
  // are not among them, so they take no part in cost, selection or refresh.
  if (!itemsRectangle) return out;
  engine::Transform& t = itemsRectangle->transform();
  for (size_t i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i)->gameObject());
  return out;
}

void ShopScript::SetBannerText(const std::string& itemText) {
  if (m_TFitemDecription) m_TFitemDecription->text = itemText;
}

void ShopScript::UpdateCredit() {
  int64_t cost = 0;
  for (engine::GameObject* entry : Entries())
    if (auto* script = entry->GetComponent<ShopItemScript>()) cost += script->GetCostIfChecked();
  // The sum is made in 64 bits and capped before it is narrowed, so a huge selection cannot wrap
  // to a small or negative cost.
  m_cost = static_cast<int>(std::min<int64_t>(cost, INT32_MAX));
  // What would be left, not the balance itself: with 300 held and 450 selected the text shows -150
  // in the negative colour. The balance in the profile is not changed here.
  int64_t remaining = static_cast<int64_t>(P::currentDiamantitos) - m_cost;
  if (m_TFuserCoins) {
    m_TFuserCoins->text = engine::Culture::FormatThousands(remaining);
    m_TFuserCoins->color = remaining < 0 ? kNegativeColor : engine::Color::White();
  }
  if (m_TFitemsSelectedCost) m_TFitemsSelectedCost->text = engine::Culture::FormatThousands(m_cost);
  if (m_buttonIconDiamantito) m_buttonIconDiamantito->SetEnabled(m_cost != 0);
}

// ---- buying ---------------------------------------------------------------------------

void ShopScript::BuySelectedItems() {
  if (m_buying) return;
  if (m_cost < 1) {
    SetBannerText(engine::Tr(kNothingSelected));
    return;
  }
  // Spending everything is allowed: 100 held against a cost of 100 leaves 0 and goes on, while a
  // cost of 101 leaves -1 and only plays the error sound.
  if (static_cast<int64_t>(P::currentDiamantitos) - m_cost < 0) {
    if (SoundManager* s = Sound()) s->PlayErrorSound();
    return;
  }
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  StartCoroutine(BuyAllItemsSelected());
}

std::vector<ZupiCatalogItem> ShopScript::SelectedGoods() const {
  std::vector<ZupiCatalogItem> selection;
  for (engine::GameObject* entry : Entries())
    if (auto* script = entry->GetComponent<ShopItemScript>())
      if (script->m_ZupiCatalogItem && script->m_ZupiCatalogItem->isSelected)
        selection.push_back(*script->m_ZupiCatalogItem);
  return selection;
}

// The inventory is read just before the purchases as well, so that what
// changed since the shop opened is not taken for what this purchase brought.
engine::Task ShopScript::BuyAllItemsSelected() {
  // Held through all the waits below; meanwhile BuySelectedItems refuses a second purchase and
  // CloseBuyPanel keeps the panel up.
  m_buying = true;
  ShowBuyPanel(engine::Tr(kBuying), false);
  // Taken before the first wait, so the purchase and its receipt speak of the same goods even if
  // entries change meanwhile.
  const std::vector<ZupiCatalogItem> selection = SelectedGoods();
  // Stays as the final message if either inventory fails to come in time. When the first one is
  // late, nothing is bought at all, as there would be no snapshot to compare with.
  std::string message = engine::Tr(kNoAnswer);
  BackendInventory::AsyncDownloadInventoryItems();
  co_await WaitForNextInventory();
  if (m_inventoryCame) {
    // A copy, because the next download replaces m_inventory and the receipt needs both states. No
    // inventory counts as an empty one.
    const auto before = BackendInventory::m_inventory.value_or(std::vector<engine::backend::ItemInstance>{});
    BackendInventory::BuyItemListWithVirtualCurrency(selection);
    co_await WaitForNextInventory();
    if (m_inventoryCame && BackendInventory::m_inventory)
      message = ReceiptText(ReadPurchaseReceipt(selection, before, *BackendInventory::m_inventory));
  }
  // The selection is cleared whether or not the goods arrived, so goods that failed must be
  // selected again.
  ClearSelection();
  RefreshOwnedGoods();
  SetBannerText(engine::Tr(kIdleBanner));
  ShowBuyPanel(message, true);
  // A hat just bought may be the wheel's drawn prize, which the service then no
  // longer grants: it draws again from what is still to win.
  if (LootBoxScript* wheel = Wheel(); wheel && wheel->grant == LootBoxScript::Grant::None) RequestLootBoxContent();
  // Cleared last. No wait lies between showing the panel's close button and this line, so a press
  // on that button finds the flag already down.
  m_buying = false;
}

// Ends once the next inventory notice has come and the profile has taken its
// balance and stock (a frame later), or when none came in time
// (m_inventoryCame tells which).
engine::Task ShopScript::WaitForNextInventory() {
  // Remembers the count at the start; only a notice after this point ends the loop early.
  // Otherwise it ends kBuyTimeout after the start.
  const int arrivals = m_inventoryArrivals;
  const float answerBy = engine::Time::time() + kBuyTimeout;
  while (m_inventoryArrivals == arrivals && engine::Time::time() < answerBy) co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // Callers must read m_inventoryCame right after the wait, since the next call overwrites it.
  m_inventoryCame = m_inventoryArrivals > arrivals;
}

void ShopScript::ShowBuyPanel(const std::string& message, bool canClose) {
  if (BlockingPanel) BlockingPanel->SetActive(true);
  if (!BuyItems) return;
  BuyItems->SetActive(true);
  if (engine::GameObject* o = BuyItems->FindChild("ItemsBuyInfoText"))
    if (auto* t = o->GetComponent<engine::Text>()) t->text = message;
  // While canClose is false the button is hidden, which leaves the player no way to dismiss a
  // purchase in progress from the panel.
  if (engine::GameObject* ok = BuyItems->FindChild("btnVale")) ok->SetActive(canClose);
}

void ShopScript::CloseBuyPanel() {
  if (m_buying) return;
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  if (BlockingPanel) BlockingPanel->SetActive(false);
  if (BuyItems) BuyItems->SetActive(false);
}

void ShopScript::ClearSelection() {
  for (engine::GameObject* entry : Entries())
    if (auto* script = entry->GetComponent<ShopItemScript>()) {
      // Both records of the selection are reset, the flag read by SelectedGoods and the image read
      // by GetCostIfChecked, before the total is worked out again.
      if (script->m_ZupiCatalogItem) script->m_ZupiCatalogItem->isSelected = false;
      if (script->m_selectedImage) script->m_selectedImage->SetEnabled(false);
    }
  UpdateCredit();
}

void ShopScript::StartDiamantitosToItems() { StartCoroutine(DiamantitosToItems()); }

engine::Task ShopScript::DiamantitosToItems() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  if (BlockingPanel) BlockingPanel->SetActive(true);
  if (BuyItems) BuyItems->SetActive(true);
  co_await engine::WaitForSeconds{3.0f};
  engine::Text* info = nullptr;
  if (BuyItems)
    if (engine::GameObject* o = BuyItems->FindChild("ItemsBuyInfoText")) info = o->GetComponent<engine::Text>();
  std::string remembered = info ? info->text : std::string();
  if (info) info->text = engine::Tr("Proceso realizado correctamente, gracias por las espera");
  co_await engine::WaitForSeconds{2.0f};
  if (BuyItems)
    if (engine::GameObject* o = BuyItems->FindChild("ItemsBuyInfoText"))
      if (auto* t = o->GetComponent<engine::Text>()) t->text = remembered;
  if (BlockingPanel) BlockingPanel->SetActive(false);
  if (BuyItems) BuyItems->SetActive(false);
  P::currentDiamantitos -= m_cost;
  GoToMainMenu();
}

void ShopScript::StartLootBoxShow() {
  // Only shows the wheel. Whether it can be spun depends on SetData or SetUnarmed, which run on
  // their own when the content answers.
  if (lootBoxGameObject) lootBoxGameObject->SetActive(true);
}

void ShopScript::GoToMainMenu() {
  if (SoundManager* s = Sound()) s->PlayBackSound();
  engine::SceneManager::LoadScene("MainMenu");
}

// ---- loot box -------------------------------------------------------------------------

void ShopScript::RequestLootBoxContent() {
  // The answer may come after the shop is gone, so the callbacks go through this reference and do
  // nothing when it yields null.
  engine::Ref<ShopScript> self(this);
  Backend::ExecuteCloudScript(
      "GetLootBoxContet", {{"LootBoxName", "mainLootBox"}},
      [self](const nlohmann::json& r) {
        if (ShopScript* me = self.get()) me->OnReceivedLootBox(r);
      },
      [self](const std::string& e) {
        if (ShopScript* me = self.get()) me->OnErrorLootBox(e);
      });
}

void ShopScript::OnReceivedLootBox(const nlohmann::json& result) {
  // The content may arrive before the entries are built, so it is held in a coroutine until they
  // are.
  StartCoroutine(LootBoxWaitUntilCatalogReceived(result));
}

void ShopScript::OnErrorLootBox(const std::string& error) {
  engine::Debug::Log("LootBox ERROR received: " + error);
  if (LootBoxScript* wheel = Wheel()) wheel->SetUnarmed(LootBoxScript::Unarmed::LoadFailed);
}

LootBoxScript* ShopScript::Wheel() const {
  return lootBoxGameObject ? lootBoxGameObject->GetComponent<LootBoxScript>() : nullptr;
}

engine::Task ShopScript::LootBoxWaitUntilCatalogReceived(nlohmann::json result) {
  // The result is a by-value parameter so that it lives in the coroutine across this wait; a
  // reference to the callback's argument could dangle.
  co_await engine::WaitUntil{[this] { return m_shopItemPopullated; }};
  OnReceivedLootBoxAndCatalogs(result);
}

void ShopScript::OnReceivedLootBoxAndCatalogs(const nlohmann::json& result) {
  engine::Debug::Log("LootBox received: " + result.dump());
  LootBoxScript* wheel = Wheel();
  // The answers are sorted out in order: an error, then no content, then unreadable content, then
  // too few prizes. Each leaves the wheel unarmed with its own reason, and only what passes them
  // all reaches SetData.
  if (auto e = result.find("error"); e != result.end() && !e->is_null()) {
    // The function itself refused: that is a failed load, not a spent spin.
    m_lootBoxItems.reset();
    OnErrorLootBox(e->dump());
    return;
  }
  auto fr = result.find("result");
  if (fr == result.end() || fr->is_null()) {
    // The service answers no content when the player has no spin left today.
    m_lootBoxItems.reset();
    if (wheel) wheel->SetUnarmed(LootBoxScript::Unarmed::NoSpinToday);
    return;
  }
  // The content may be a string holding JSON or JSON itself. Both become text here, as a plain
  // dump of a string would add quotes and escapes.
  const std::string text = fr->is_string() ? fr->get<std::string>() : fr->dump();
  m_lootBoxItems = ParseLootBoxContent(text);
  if (!m_lootBoxItems) {
    if (wheel) wheel->SetUnarmed(LootBoxScript::Unarmed::BadContent);
    return;
  }
  // Weights, pictures and m_lootBoxItems share one order, so the drawn index k names the same
  // prize in all three.
  std::vector<float> weights;
  for (const LootBoxJsonItem& e : *m_lootBoxItems) weights.push_back(static_cast<float>(e.weight));
  int k = GetRandomWeightedIndex(weights);
  std::vector<engine::Sprite*> pictures;
  for (const LootBoxJsonItem& e : *m_lootBoxItems) {
    engine::Sprite* picture = nullptr;
    // A picture is looked up by item id first, then through the catalog good by the second part of
    // its class: a prize of class "hat.vaquero" is found under "vaquero".
    if (const ShopSprite* a = m_shopAssetContainer ? m_shopAssetContainer->Find(e.itemId) : nullptr) {
      picture = a->baseSprite;
    } else {
      for (const ZupiCatalogItem& good : m_shopCatalogOrdered)
        if (good.ItemId == e.itemId) {
          engine::Debug::Log("Encontrado");
          if (m_shopAssetContainer)
            if (const ShopSprite* b = m_shopAssetContainer->Find(ShopAssetsContainer::SecondSegment(good.ItemClass)))
              picture = b->baseSprite;
          break;
        }
    }
    // Pushed even when null, since skipping a prize without a picture would shift the later ones
    // away from their index.
    pictures.push_back(picture);
  }
  engine::Debug::Log("LootBox received OK: " + text + " | ");
  if (!wheel) return;
  // A wheel with more slots than entries would show empty slots and a prize
  // that may not be on it: it stays unarmed.
  if (m_lootBoxItems->size() < wheel->RoulettePannel.size()) {
    engine::Debug::Log("LootBox: menos premios que casillas en la ruleta");
    wheel->SetUnarmed(LootBoxScript::Unarmed::BadContent);
    return;
  }
  // A negative k means no prize was drawn; the test keeps it from being cast to a huge index and
  // leaves the id empty.
  std::string itemId = k >= 0 ? (*m_lootBoxItems)[static_cast<size_t>(k)].itemId : std::string();
  // The id serves as the name unless the catalog has an entry for it.
  std::string prizeName = itemId;
  for (const CatalogItem& c : m_shopCatalog ? *m_shopCatalog : std::vector<CatalogItem>{})
    if (c.ItemId == itemId) prizeName = ZupiCatalogItem::ShownName(c);
  // Set before SetData, so the text already belongs to the new prize when the wheel is armed.
  wheel->prizeText = prizeName;
  wheel->SetData(k, pictures, itemId);
}

ZUPI_REGISTER(ShopScript)
ZUPI_UI_ACTION(ShopScript, BuySelectedItems)
ZUPI_UI_ACTION(ShopScript, GoToMainMenu)
ZUPI_UI_ACTION(ShopScript, StartDiamantitosToItems)
ZUPI_UI_ACTION(ShopScript, CloseBuyPanel)
ZUPI_UI_ACTION(ShopScript, StartLootBoxShow)

}  // namespace zupi

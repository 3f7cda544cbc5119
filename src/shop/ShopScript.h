// ShopScript: the shop scene ("ShopScene"). Lists one entry per catalog good
// with a Diamantitos price (sorted by the custom data's Index, three blank
// entries after them), keeps the running total of the selection and the
// balance that would remain, and buys the selection from the backend in one
// go. It also asks the backend for the loot box's content, draws the prize
// by weight and arms the wheel (LootBoxScript) once the entries exist.
//
// Children found by path: "OverlayGameCoins/userGameCoins" (balance),
// "btnComprar/tfSumItems" (total), "btnComprar/descriptionText" (banner),
// "btnComprar/gameCoin" (the buy button's currency icon), "itemsPanel" (the
// goods' container when itemsRectangle is unset).
//
// Buying: a selection may spend the whole balance (the service allows it
// too; a hero at 0 still shoots). The "BuyItems" panel says what is being
// bought, then what the inventory downloaded after the purchases holds
// ("¡Comprado!" and the goods, or what failed); its "btnVale" closes it and
// the player stays in the shop, the balance and the owned goods refreshed.
//
// Lifecycle: OnEnable subscribes to the catalog, inventory and prize-granted
// notices (OnDisable removes them); Start asks for catalog, inventory and
// loot box content and starts PopullateShopItems, which waits for the login
// and both notices. Offline the busy animation stays and the back button
// still works.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "online/ZupiCatalogItem.h"
#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "shop/LootBoxContent.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace zupi {

class LootBoxScript;
class ShopAssetsContainer;

class ShopScript : public engine::Component {
  ZUPI_COMPONENT(ShopScript)
 public:
  static void Fields(engine::FieldList& f);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  engine::Task PopullateShopItems();
  void UpdateCredit();
  void SetBannerText(const std::string& itemText);
  void BuySelectedItems();
  engine::Task BuyAllItemsSelected();
  void StartDiamantitosToItems();
  engine::Task DiamantitosToItems();
  void CloseBuyPanel();
  void StartLootBoxShow();
  void GoToMainMenu();
  void InventoryDownloaded();
  void ShopItemsDownloaded();
  void PrizeGranted();

  // ---- loot box side --------------------------------------------------------------
  void OnReceivedLootBox(const nlohmann::json& result);
  void OnErrorLootBox(const std::string& error);
  engine::Task LootBoxWaitUntilCatalogReceived(nlohmann::json result);
  void OnReceivedLootBoxAndCatalogs(const nlohmann::json& result);
  static int GetRandomWeightedIndex(const std::vector<float>& weights) { return zupi::GetRandomWeightedIndex(weights); }

  // The balance colour when the selection costs more than the balance.
  static constexpr engine::Color kNegativeColor{134 / 255.f, 58 / 255.f, 56 / 255.f, 1};
  static constexpr const char* kWelcome = "Bienvenido, coge lo que necesites a cambio de Diamantitos";
  static constexpr const char* kIdleBanner = "Cambia tus diamantitos por PowerUps, Skins y Personajes";
  static constexpr const char* kNothingSelected = "Selecciona lo que quieres comprar y pulsa al botón después.";
  static constexpr const char* kBuying = "Comprando tus cosas…";
  static constexpr const char* kNoAnswer = "La tienda no responde. Vuelve a entrar más tarde para ver tus compras.";
  // How long the purchases and the inventory after them may take.
  static constexpr float kBuyTimeout = 10.f;
  // A number with the culture's thousands separator, then the inline Diamantito.
  static std::string PriceText(int64_t diamantitos);

  int m_cost = 0;
  engine::Ref<engine::GameObject> itemsRectangle;
  engine::Ref<engine::GameObject> iapItemsRectangle;
  engine::Ref<engine::GameObject> PrefabItem;
  engine::Ref<engine::Text> m_TFuserCoins;
  engine::Ref<engine::Text> m_TFitemsSelectedCost;
  engine::Ref<engine::Text> m_TFitemDecription;
  engine::Ref<engine::Image> m_buttonIconDiamantito;
  std::optional<std::vector<engine::backend::CatalogItem>> m_shopCatalog;
  std::vector<ZupiCatalogItem> m_shopCatalogOrdered;
  std::vector<ZupiCatalogItem> m_lootBoxCatalog;
  bool m_InventoryDownloaded = false;
  bool m_ShopItemDownloaded = false;
  bool m_shopItemPopullated = false;
  // Inventory notices seen since the scene opened: a purchase waits for the next one.
  int m_inventoryArrivals = 0;
  bool m_inventoryCame = false;
  bool m_buying = false;
  engine::Ref<ShopAssetsContainer> m_shopAssetContainer;
  std::optional<std::vector<LootBoxJsonItem>> m_lootBoxItems;
  engine::Ref<engine::GameObject> lootBoxGameObject;
  engine::Ref<engine::GameObject> idleAnim;
  engine::Ref<engine::GameObject> BlockingPanel;
  engine::Ref<engine::GameObject> BuyItems;

 private:
  void RequestLootBoxContent();
  std::vector<engine::GameObject*> Entries() const;
  std::vector<ZupiCatalogItem> SelectedGoods() const;
  void ShowBuyPanel(const std::string& message, bool canClose);
  engine::Task WaitForNextInventory();
  void ClearSelection();
  engine::Task RefreshGoodsNextFrame();
  void RefreshOwnedGoods();
  LootBoxScript* Wheel() const;
  class SoundManager* Sound() const;
};

}  // namespace zupi

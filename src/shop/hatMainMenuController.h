// hatMainMenuController: the closet in the main menu. Builds one SkinInfo
// entry per hat or companion of the catalog inside the hat selector window
// (after the no-skin entry, by the custom data's Index, three fillers last),
// greyed when not owned; steps through the owned skins with NextHat; draws
// the worn skin on the menu hero when the backend reports it, and again each
// time the closet is built.
//
// Lifecycle: Start waits for the login and asks for the catalog; OnEnable
// subscribes to the catalog, inventory and skin notices and starts
// MatchItemAndCloset (the buttons that need backend data stay
// non-interactable until it is done); OnDisable stops it and unsubscribes.
#pragma once

#include <optional>
#include <vector>

#include "online/ZupiCatalogItem.h"
#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/backend/Records.h"

namespace engine {
class Button;
}

namespace zupi {

class hatMainMenuController : public engine::Component {
  ZUPI_COMPONENT(hatMainMenuController)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void PopullateClosetItems();
  void InventoryReceived();
  engine::Task MatchItemAndCloset();
  void NextHat();
  void ChangeSkinImage(const std::optional<engine::backend::CatalogItem>& citem);
  void ChangeHatZupiMosquito();
  engine::Task UpdateSkinAsync();
  engine::Task GetCatalogAfterLogin();

  engine::Ref<engine::GameObject> hatGameObject;
  engine::Ref<engine::GameObject> ClosetGrid;
  engine::Ref<engine::GameObject> ClosetItemPrefab;
  engine::Ref<engine::GameObject> ShopAssets;
  std::vector<engine::Ref<engine::Button>> NetworkRelatedButton;
  std::optional<std::vector<engine::backend::CatalogItem>> m_closetCatalog;
  std::vector<ZupiCatalogItem> m_closetCatalogOrdered;
  std::optional<std::vector<engine::backend::ItemInstance>> m_playerItems;
  bool m_inventoryEventReceived = false;
  bool m_shopEventReceived = false;
  bool m_CoMatcherIsRunning = false;
  engine::Coroutine CoMatcher;

 private:
  void SetNetworkButtons(bool interactable);
};

}  // namespace zupi

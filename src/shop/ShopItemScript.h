// One entry of the shop: a good (selectable, with its price and picture), a
// blank filler, or the loot box (opens the wheel). Built from the entry
// template: an Image and a Button on the root, children "Icon" (the good's
// picture), "Selected" (shown while selected), "tag" (the corner tag) and
// "Price" (the price text).
#pragma once

#include <optional>
#include <string>

#include "online/ZupiCatalogItem.h"
#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace zupi {

class ShopScript;
class ShopAssetsContainer;

class ShopItemScript : public engine::Component {
  ZUPI_COMPONENT(ShopItemScript)
 public:
  static void Fields(engine::FieldList& f);
  void Awake() override;

  void SetUpShopItem(const std::optional<ZupiCatalogItem>& item, ShopScript* shop);
  void ToggleSelectedMark();
  uint32_t GetCostIfChecked() const;
  void ShowTag();
  const std::optional<ZupiCatalogItem>& GetItem() const { return m_ZupiCatalogItem; }
  // The picture the entry shows (none when no asset matched).
  engine::Sprite* shownSprite() const;

  engine::Ref<engine::Image> m_selectedImage;
  engine::Ref<engine::GameObject> tagGameObject;
  engine::Ref<ShopScript> shopScript;
  std::string Description;
  engine::Ref<engine::Text> itemPriceTMP;
  std::optional<ZupiCatalogItem> m_ZupiCatalogItem;
  engine::Ref<ShopAssetsContainer> m_shopAssetContainer;
  engine::Sprite* buyIcon = nullptr;
  engine::Sprite* x10Icon = nullptr;
  engine::Sprite* x5Icon = nullptr;
  engine::Sprite* iapLootBox = nullptr;
  bool m_isLootBox = false;

 private:
  void FindParts();
  engine::Image* Picture() const;
  engine::Image* TagImage() const;
  bool m_partsFound = false;
};

}  // namespace zupi

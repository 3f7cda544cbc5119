/*
 * Drives one shop entry, from choosing its picture, price and tag to reacting to a press.
 * SetUpShopItem stores its own copy of the catalog item and can be called again to redraw the
 * entry, as the shop does once a good is owned. A press reaches ToggleSelectedMark, which flips
 * the selection and has the shop add up all entries again through GetCostIfChecked, or opens the
 * wheel for a loot box. The parts found by FindParts are optional, so code using them checks for
 * null.
 */
#include "shop/ShopItemScript.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "shop/ShopAssetsContainer.h"
#include "shop/ShopScript.h"

namespace zupi {

void ShopItemScript::Fields(engine::FieldList& f) {
  f("buyIcon", &ShopItemScript::buyIcon)("x10Icon", &ShopItemScript::x10Icon)("x5Icon", &ShopItemScript::x5Icon)(
      "iapLootBox", &ShopItemScript::iapLootBox)("shopScript", &ShopItemScript::shopScript);
}

void ShopItemScript::Awake() { FindParts(); }

// Entries are set up right after they are made, so the parts are looked up
// on first need as well as on waking.
void ShopItemScript::FindParts() {
  // The guard also keeps the click listener single: a second one would flip the selection twice
  // per press and leave it unchanged.
  if (m_partsFound) return;
  m_partsFound = true;
  if (engine::GameObject* o = gameObject()->FindChild("Selected")) m_selectedImage = o->GetComponent<engine::Image>();
  if (engine::GameObject* o = gameObject()->FindChild("tag")) tagGameObject = o;
  if (engine::GameObject* o = gameObject()->FindChild("Price")) itemPriceTMP = o->GetComponent<engine::Text>();
  // A shop set in the scene data is kept; the search only fills an empty reference.
  if (!shopScript) shopScript = engine::World::Current()->FindObjectOfType<ShopScript>(true);
  m_shopAssetContainer = engine::World::Current()->FindObjectOfType<ShopAssetsContainer>(true);
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener(this, [this](const engine::UiArg&) { ToggleSelectedMark(); });
}

engine::Image* ShopItemScript::Picture() const {
  engine::GameObject* icon = gameObject()->FindChild("Icon");
  return icon ? icon->GetComponent<engine::Image>() : nullptr;
}

engine::Image* ShopItemScript::TagImage() const {
  return tagGameObject ? tagGameObject->GetComponent<engine::Image>() : nullptr;
}

engine::Sprite* ShopItemScript::shownSprite() const {
  engine::Image* p = Picture();
  // A disabled picture counts as none, which is the state SetUpShopItem leaves when no sprite was
  // found.
  return p && p->enabled() ? p->sprite : nullptr;
}

void ShopItemScript::SetUpShopItem(const std::optional<ZupiCatalogItem>& item, ShopScript* shop) {
  FindParts();
  m_isLootBox = false;
  engine::Image* picture = Picture();
  engine::Image* tag = TagImage();
  if (!item) {
    // Without an item the entry is a filler: ToggleSelectedMark returns at once and
    // GetCostIfChecked gives 0.
    m_ZupiCatalogItem.reset();
    if (picture) picture->SetEnabled(false);
    if (tag) tag->SetEnabled(false);
    if (itemPriceTMP) itemPriceTMP->text = "";
    return;
  }
  m_ZupiCatalogItem = item;
  const ZupiCatalogItem& it = *m_ZupiCatalogItem;
  if (itemPriceTMP) itemPriceTMP->text = it.IsLootBoxItem ? std::string() : ShopScript::PriceText(it.Diamantitos);

  // First rule that yields a picture: the item id, the class's second part,
  // then any asset keyed by id, class or second part (the last one wins),
  // then the loot box picture.
  engine::Sprite* sprite = nullptr;
  // For the class "hat.vaquero" this key is "vaquero"; a class without a dot gives an empty key.
  const std::string second = ShopAssetsContainer::SecondSegment(it.ItemClass);
  const ShopAssetsContainer* assets = m_shopAssetContainer.get();
  if (assets) {
    if (const ShopSprite* a = assets->Find(it.ItemId)) sprite = a->baseSprite;
    if (!sprite)
      if (const ShopSprite* a = assets->Find(second)) sprite = a->baseSprite;
    if (!sprite)
      for (const ShopSprite& a : assets->assetList)
        if (a.itemId == it.ItemId || a.itemId == it.ItemClass || a.itemId == second) sprite = a.baseSprite;
  }
  if (!sprite && it.ItemId.find(".lootbox.") != std::string::npos) {
    sprite = iapLootBox;
    // ToggleSelectedMark asks for this mark as well as IsLootBoxItem before it opens the wheel.
    m_isLootBox = true;
  }
  if (picture) {
    picture->sprite = sprite;
    picture->SetEnabled(sprite != nullptr);
  }
  if (!sprite) engine::Debug::Log("ItemId " + it.ItemId + " NOT FOUND [" + it.ItemClass + "]");

  // Bundles of 5 wear x10Icon and of 10 x5Icon: the tag pictures are named
  // the other way round in the scene data.
  size_t bundle = it.BundledItems.size();
  if (tag) {
    if (bundle == 5)
      tag->sprite = x10Icon;
    else if (bundle == 10)
      tag->sprite = x5Icon;
    tag->SetEnabled(bundle == 5 || bundle == 10);
  }
  Description = it.Description;
  // Comes after the bundle tag on purpose: an owned good shows buyIcon whatever its bundle size.
  // The tag's x and y scale go back to 1 and z is kept.
  if (it.isBuyed && tag) {
    tag->sprite = buyIcon;
    tag->SetEnabled(true);
    tagGameObject->transform().SetLocalScale({1, 1, tagGameObject->transform().localScale().z});
  }
  shopScript = shop;
}

void ShopItemScript::ToggleSelectedMark() {
  // A loot box is not selectable, so it leaves before the selection is touched and adds nothing to
  // the cost.
  if (!m_ZupiCatalogItem) return;
  if (m_ZupiCatalogItem->IsLootBoxItem) {
    if (m_isLootBox && shopScript) shopScript->StartLootBoxShow();
    return;
  }
  if (!m_selectedImage) return;
  bool selected = !m_selectedImage->enabled();
  m_selectedImage->SetEnabled(selected);
  // The selection lives in two places: GetCostIfChecked reads the image, while the shop collects
  // purchases by isSelected. Change both together, and before UpdateCredit, or the price shown and
  // the goods bought drift apart.
  m_ZupiCatalogItem->isSelected = selected;
  if (!shopScript) return;
  shopScript->UpdateCredit();
  shopScript->SetBannerText(selected ? ZupiCatalogItem::ShownDescription(*m_ZupiCatalogItem)
                                     : engine::Tr(ShopScript::kIdleBanner));
}

uint32_t ShopItemScript::GetCostIfChecked() const {
  // The enabled "Selected" image is what counts here, so hiding it is enough to take the entry out
  // of the total.
  if (!m_ZupiCatalogItem || !m_selectedImage || !m_selectedImage->enabled()) return 0;
  return m_ZupiCatalogItem->Diamantitos;
}

void ShopItemScript::ShowTag() {
  if (engine::Image* tag = TagImage()) tag->SetEnabled(true);
}

ZUPI_REGISTER(ShopItemScript)

}  // namespace zupi

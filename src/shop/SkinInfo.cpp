/*
 * Shows one closet entry and handles its tap. The closet fills it through SetSkinInfo or
 * MakeDummy, which leave behind the catalog item and the owned flag that PressedSkin later reads.
 * A tap changes the picture on the menu first, the selected skin next and the stored player data
 * last.
 */
#include "shop/SkinInfo.h"

#include "online/BackendInventory.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "profile/ProfsAndPrefs.h"
#include "shop/ClosetMenu.h"
#include "shop/ShopAssetsContainer.h"

namespace zupi {

using P = ProfsAndPrefs;

void SkinInfo::Fields(engine::FieldList& f) { f("skinAssetPrefab", &SkinInfo::skinAssetPrefab); }

void SkinInfo::Awake() {
  // SetSkinInfo and MakeDummy call this too, as an entry may be filled before the engine wakes it;
  // the flag keeps out a second listener, which would run PressedSkin twice per tap.
  if (m_listening) return;
  m_listening = true;
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener(this, [this](const engine::UiArg&) { PressedSkin(); });
}

void SkinInfo::Start() { FindMenu(); }

void SkinInfo::FindMenu() {
  if (menuScript) return;
  for (auto* c : engine::World::Current()->FindObjectsOfType<engine::Component>(true))
    if (auto* m = dynamic_cast<ClosetMenu*>(c)) {
      menuScript = m;
      return;
    }
}

void SkinInfo::SetSkinInfo(bool isInInventory, const std::optional<engine::backend::CatalogItem>& item) {
  Awake();
  m_catalogItem = item;
  // The no-skin entry returns before the image is touched, so it keeps the prefab's picture and
  // colour.
  if (!item) {
    isBuyed = true;
    return;
  }
  isBuyed = isInInventory;
  engine::Sprite* picture = nullptr;
  if (skinAssetPrefab)
    if (auto* assets = skinAssetPrefab->GetComponent<ShopAssetsContainer>())
      if (const ShopSprite* a = assets->Find(ShopAssetsContainer::SecondSegment(item->ItemClass)))
        picture = a->baseSprite;
  if (auto* image = GetComponent<engine::Image>()) {
    image->color = isInInventory ? kOwned : kNotOwned;
    if (picture) image->sprite = picture;
  }
}

void SkinInfo::MakeDummy() {
  Awake();
  if (auto* image = GetComponent<engine::Image>()) image->color = kFiller;
  // False makes PressedSkin return at once, so a tap on the unseen filler does nothing.
  isBuyed = false;
  m_catalogItem.reset();
}

void SkinInfo::PressedSkin() {
  if (!isBuyed) return;
  FindMenu();
  if (m_catalogItem) {
    engine::Debug::Log("Pulsado el skin: " + m_catalogItem->ItemClass);
    std::vector<std::string> parts = ShopAssetsContainer::SplitDots(m_catalogItem->ItemClass);
    if (!parts.empty() && menuScript) {
      engine::Sprite* idle = nullptr;
      if (skinAssetPrefab)
        if (auto* assets = skinAssetPrefab->GetComponent<ShopAssetsContainer>())
          if (const ShopSprite* a = assets->Find(parts.size() > 1 ? parts[1] : std::string())) idle = a->idle;
      menuScript->ChangeHat(idle);
    }
  } else if (menuScript) {
    menuScript->ChangeHat(nullptr);
  }
  // The worn skin is the owned instance with this catalog id; the no-skin entry and an id the
  // inventory lacks both end up empty and store the text "null".
  P::skinSelected = m_catalogItem ? P::GetInventoryItem(m_catalogItem->ItemId) : std::nullopt;
  if (P::skinSelected) {
    if (ShopAssetsContainer::SplitDots(P::skinSelected->ItemClass).size() > 1)
      BackendInventory::SetPlayerData(PlayerDataTags::currentSkinId, P::skinSelected->ItemId);
  } else {
    BackendInventory::SetPlayerData(PlayerDataTags::currentSkinId, std::string("null"));
  }
  if (menuScript) menuScript->HideHatSelector();
}

ZUPI_REGISTER(SkinInfo)

}  // namespace zupi

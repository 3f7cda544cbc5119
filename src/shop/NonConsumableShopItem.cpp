/*
 * On start, fades the picture and shows the tag when its hat index is recorded as bought; other
 * kinds, such as Skin, are left alone.
 */
#include "shop/NonConsumableShopItem.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfsAndPrefs.h"
#include "shop/ShopItemScript.h"

namespace zupi {

void NonConsumableShopItem::Fields(engine::FieldList& f) {
  f("itemImage", &NonConsumableShopItem::itemImage)("consumable", &NonConsumableShopItem::consumable)(
      "consumableIndex", &NonConsumableShopItem::consumableIndex);
}

void NonConsumableShopItem::Start() {
  // An image assigned in the scene data wins; otherwise the one on the same object is used. With
  // neither, the tag is still shown.
  if (!itemImage) itemImage = GetComponent<engine::Image>();
  if (consumable != ConsumableType::Hat || !ProfsAndPrefs::IsHatBuyed(consumableIndex)) return;
  if (itemImage) itemImage->color = {1, 1, 1, 0.5f};
  if (auto* entry = GetComponent<ShopItemScript>()) entry->ShowTag();
}

ZUPI_REGISTER(NonConsumableShopItem)

}  // namespace zupi

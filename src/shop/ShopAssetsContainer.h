// The scene's pictures of catalog goods, keyed by item id (or by the second
// "."-part of an item class for skins): the shop's and the loot box's entry
// picture, and the hero's five pictures for a skin worn from the closet.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace zupi {

struct ShopSprite {
  std::string itemId;
  engine::Sprite* baseSprite = nullptr;
  engine::Sprite* walk = nullptr;
  engine::Sprite* idle = nullptr;
  engine::Sprite* fire = nullptr;
  engine::Sprite* fireLeft = nullptr;
  engine::Sprite* fart = nullptr;
};

class ShopAssetsContainer : public engine::Component {
  ZUPI_COMPONENT(ShopAssetsContainer)
 public:
  static void Fields(engine::FieldList& f);

  // The first asset with that key, or none.
  const ShopSprite* Find(const std::string& itemId) const;

  // "hat.vaquero" -> {"hat", "vaquero"}; "" -> {}.
  static std::vector<std::string> SplitDots(const std::string& text);
  // The second "."-part of an item class, or "" when it has none.
  static std::string SecondSegment(const std::string& itemClass);
  // Whether the item class names a skin: first part "hat" or "compa".
  static bool IsSkinClass(const std::string& itemClass);

  std::vector<ShopSprite> assetList;
};

}  // namespace zupi

namespace engine {
template <>
struct FieldTraits<zupi::ShopSprite> {
  static void Read(zupi::ShopSprite& v, const Json& j, LoadContext& ctx);
  static Json Write(const zupi::ShopSprite& v);
  static void Copy(zupi::ShopSprite& d, const zupi::ShopSprite& s, const CloneContext&) { d = s; }
};
}  // namespace engine

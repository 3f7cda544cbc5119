/*
 * Loads and saves the picture records of the shop and answers lookups on them, along with the
 * splitting of dotted item classes that supplies some of the lookup keys. The sprite fields are
 * written as names under the same keys that Read looks for.
 */
#include "shop/ShopAssetsContainer.h"

#include "platform/FieldTraits.h"

namespace engine {
void FieldTraits<zupi::ShopSprite>::Read(zupi::ShopSprite& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("shop sprite record expected");
  v.itemId = j.value("itemId", std::string());
  auto sprite = [&](const char* key, Sprite*& out) {
    // A key that is absent leaves the sprite pointer as it was, null in a fresh record.
    if (j.contains(key)) FieldTraits<Sprite*>::Read(out, j[key], ctx);
  };
  sprite("baseSprite", v.baseSprite);
  sprite("walk", v.walk);
  sprite("idle", v.idle);
  sprite("fire", v.fire);
  sprite("fireLeft", v.fireLeft);
  sprite("fart", v.fart);
}
Json FieldTraits<zupi::ShopSprite>::Write(const zupi::ShopSprite& v) {
  auto name = [](Sprite* s) { return s ? Json(s->name()) : Json(nullptr); };
  return {{"itemId", v.itemId},   {"baseSprite", name(v.baseSprite)}, {"walk", name(v.walk)}, {"idle", name(v.idle)},
          {"fire", name(v.fire)}, {"fireLeft", name(v.fireLeft)},     {"fart", name(v.fart)}};
}
}  // namespace engine

namespace zupi {

void ShopAssetsContainer::Fields(engine::FieldList& f) { f("assetList", &ShopAssetsContainer::assetList); }

const ShopSprite* ShopAssetsContainer::Find(const std::string& itemId) const {
  // The result points into assetList, so it is good only until that vector changes.
  for (const ShopSprite& s : assetList)
    if (s.itemId == itemId) return &s;
  return nullptr;
}

std::vector<std::string> ShopAssetsContainer::SplitDots(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    // Empty parts are kept: "hat." gives "hat" and "", and "a..b" gives "a", "" and "b". Text
    // without a dot gives one part.
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

std::string ShopAssetsContainer::SecondSegment(const std::string& itemClass) {
  std::vector<std::string> parts = SplitDots(itemClass);
  return parts.size() > 1 ? parts[1] : std::string();
}

bool ShopAssetsContainer::IsSkinClass(const std::string& itemClass) {
  std::vector<std::string> parts = SplitDots(itemClass);
  // The first part must match whole, so "hats.red" is not a skin.
  return !parts.empty() && (parts[0] == "hat" || parts[0] == "compa");
}

ZUPI_REGISTER(ShopAssetsContainer)

}  // namespace zupi

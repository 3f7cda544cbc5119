/*
 * Loads and saves a list of id and sprite pairs, and finds a sprite by scanning that list in
 * order.
 */
#include "shop/AvatarAsset.h"

namespace engine {
void FieldTraits<zupi::avatarSpriteData>::Read(zupi::avatarSpriteData& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("avatar record expected");
  v.avatarId = j.value("avatarId", std::string());
  // A record without this key keeps the sprite it already holds, which is none for a new record.
  if (j.contains("baseSprite")) FieldTraits<Sprite*>::Read(v.baseSprite, j["baseSprite"], ctx);
}
Json FieldTraits<zupi::avatarSpriteData>::Write(const zupi::avatarSpriteData& v) {
  // The sprite is saved by name, or as null when there is none.
  return {{"avatarId", v.avatarId}, {"baseSprite", v.baseSprite ? Json(v.baseSprite->name()) : Json(nullptr)}};
}
}  // namespace engine

namespace zupi {

void AvatarAsset::Fields(engine::FieldList& f) { f("assetList", &AvatarAsset::assetList); }

engine::Sprite* AvatarAsset::Find(const std::string& avatarId) const {
  for (const avatarSpriteData& a : assetList)
    if (a.avatarId == avatarId) return a.baseSprite;
  return nullptr;
}

ZUPI_REGISTER(AvatarAsset)

}  // namespace zupi

/*
 * Keeps a list of avatar pictures that the scene data fills through the field traits below, and
 * finds a picture by its id.
 */
#include "leaderboard/AvatarAsset.h"

#include "platform/FieldTraits.h"

namespace zupi {

ZUPI_REGISTER(AvatarAsset)

void AvatarAsset::Fields(engine::FieldList& f) { f("assetList", &AvatarAsset::assetList); }

// Scans the list in order, so the first entry wins when an id occurs twice. An entry without a
// picture gives nullptr too, just like an unknown id.
engine::Sprite* AvatarAsset::Find(const std::string& avatarId) const {
  for (const avatarSpriteData& a : assetList)
    if (a.avatarId == avatarId) return a.baseSprite;
  return nullptr;
}

}  // namespace zupi

namespace engine {

void FieldTraits<zupi::avatarSpriteData>::Read(zupi::avatarSpriteData& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("an avatar is an object {\"avatarId\", \"baseSprite\"}, got " + j.dump());
  v.avatarId = j.value("avatarId", std::string());
  FieldTraits<Sprite*>::Read(v.baseSprite, j.value("baseSprite", Json()), ctx);
}

Json FieldTraits<zupi::avatarSpriteData>::Write(const zupi::avatarSpriteData& v) {
  return {{"avatarId", v.avatarId}, {"baseSprite", FieldTraits<Sprite*>::Write(v.baseSprite)}};
}

}  // namespace engine

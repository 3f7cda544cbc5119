// AvatarAsset: the pictures of the players' avatars, keyed by avatar id. The
// avatar id is what the player chooses in the name scene and what the
// backend keeps as the account's avatar link; leaderboard rows look their
// picture up here. One shared list lives in the template "AvatarAssets"
// (pictures in assets/sprites/avatars/) so every screen shows the same faces.
//
// Scene data: "assetList": [{"avatarId": "avatar01", "baseSprite": "avatars/avatar01"}, ...].
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace zupi {

struct avatarSpriteData {
  std::string avatarId;
  engine::Sprite* baseSprite = nullptr;
};

class AvatarAsset : public engine::Component {
  ZUPI_COMPONENT(AvatarAsset)
 public:
  static void Fields(engine::FieldList& f);

  // The picture of that avatar id, or nullptr when the list has none.
  engine::Sprite* Find(const std::string& avatarId) const;

  std::vector<avatarSpriteData> assetList;
};

}  // namespace zupi

namespace engine {
template <>
struct FieldTraits<zupi::avatarSpriteData> {
  static void Read(zupi::avatarSpriteData& v, const Json& j, LoadContext& ctx);
  static Json Write(const zupi::avatarSpriteData& v);
  static void Copy(zupi::avatarSpriteData& d, const zupi::avatarSpriteData& s, const CloneContext&) { d = s; }
};
}  // namespace engine

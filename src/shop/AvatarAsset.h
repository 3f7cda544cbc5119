// Pictures for leaderboard avatars, looked up by avatar id.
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
  // The picture of the first entry with that id, or none.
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

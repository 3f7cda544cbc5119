// LeaderBoardItemVisual: one row of the leaderboard. Ranks 1 to 3 show their
// medal ("insignia01".."insignia03") instead of the number; the avatar comes
// from the shared avatar list by avatar id; the player's own row is tinted.
// Position 0 with no name, no points and no avatar is the separator row
// ("..........."), fully transparent, between the top of the board and the
// rows around the player.
//
// Lifecycle: a copy of the row template is made per entry and filled once
// with SetData; the scene owns it and drops it with the board.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace zupi {

class AvatarAsset;

struct LeaderBoardSprites {
  std::string itemId;
  engine::Sprite* baseSprite = nullptr;
};

class LeaderBoardItemVisual : public engine::Component {
  ZUPI_COMPONENT(LeaderBoardItemVisual)
 public:
  static void Fields(engine::FieldList& f);

  void SetData(int position, const std::string& name, int points, const std::string& profileImage, bool isPlayer);

  // The tint of the player's own row, (200, 200, 255) in 8-bit RGB.
  static constexpr engine::Color kPlayerTint{200 / 255.f, 200 / 255.f, 1, 1};
  static constexpr const char* kSeparatorText = "...........";

  engine::Ref<engine::Image> Insignia;
  engine::Ref<engine::Image> ProfileImg;
  engine::Ref<engine::Text> LeaderBoardName;
  engine::Ref<engine::Text> LeaderBoardPoints;
  engine::Ref<engine::Text> LeaderBoardPosition;
  engine::Ref<engine::Image> LeaderBoardHearts;
  engine::Ref<AvatarAsset> avatarAssets;
  std::vector<LeaderBoardSprites> assetList;

 private:
  engine::Sprite* Medal(int position) const;
};

}  // namespace zupi

namespace engine {
template <>
struct FieldTraits<zupi::LeaderBoardSprites> {
  static void Read(zupi::LeaderBoardSprites& v, const Json& j, LoadContext& ctx);
  static Json Write(const zupi::LeaderBoardSprites& v);
  static void Copy(zupi::LeaderBoardSprites& d, const zupi::LeaderBoardSprites& s, const CloneContext&) { d = s; }
};
}  // namespace engine

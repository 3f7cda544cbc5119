/*
 * Fills one leaderboard row from plain values. SetData chooses between medal and rank number,
 * writes name and points, looks the avatar up by id and tints the player's row; a last block then
 * overrides much of this when the arguments describe a separator. Scene references that are not
 * set are skipped one by one, so a template may lack some parts. The traits at the end load and
 * save the medal list that Medal searches.
 */
#include "leaderboard/LeaderBoardItemVisual.h"

#include "leaderboard/AvatarAsset.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace zupi {

ZUPI_REGISTER(LeaderBoardItemVisual)

void LeaderBoardItemVisual::Fields(engine::FieldList& f) {
  f("Insignia", &LeaderBoardItemVisual::Insignia)("ProfileImg", &LeaderBoardItemVisual::ProfileImg)(
      "LeaderBoardName", &LeaderBoardItemVisual::LeaderBoardName)("LeaderBoardPoints",
                                                                  &LeaderBoardItemVisual::LeaderBoardPoints)(
      "LeaderBoardPosition", &LeaderBoardItemVisual::LeaderBoardPosition)("LeaderBoardHearts",
                                                                          &LeaderBoardItemVisual::LeaderBoardHearts)(
      "avatarAssets", &LeaderBoardItemVisual::avatarAssets)("assetList", &LeaderBoardItemVisual::assetList);
}

engine::Sprite* LeaderBoardItemVisual::Medal(int position) const {
  static const char* ids[] = {"insignia01", "insignia02", "insignia03"};
  // Guards the index into ids: position 2 reads ids[1], "insignia02". SetData also passes 0 for
  // the separator, which has no medal.
  if (position < 1 || position > 3) return nullptr;
  for (const LeaderBoardSprites& s : assetList)
    if (s.itemId == ids[position - 1]) return s.baseSprite;
  return nullptr;
}

void LeaderBoardItemVisual::SetData(int position, const std::string& name, int points, const std::string& profileImage,
                                    bool isPlayer) {
  engine::Image* insignia = Insignia.get();
  engine::Text* rank = LeaderBoardPosition.get();
  // All four values must be blank. A nameless player with 0 points at rank 50 is still an ordinary
  // row.
  bool separator = position == 0 && points == 0 && name.empty() && profileImage.empty();

  // The separator's position 0 takes this branch as well; the block at the end hides the medal
  // again.
  if (position < 4) {
    if (rank) rank->gameObject()->SetActive(false);
    if (insignia) {
      insignia->gameObject()->SetActive(true);
      // Without a picture for the rank the medal keeps the one it has.
      if (engine::Sprite* medal = Medal(position)) insignia->sprite = medal;
    }
  } else {
    if (rank) {
      rank->gameObject()->SetActive(true);
      rank->SetText(std::to_string(position));
    }
    if (insignia) insignia->gameObject()->SetActive(false);
  }

  if (LeaderBoardName) LeaderBoardName->SetPlainText(name);
  if (LeaderBoardPoints) LeaderBoardPoints->SetText(std::to_string(points));

  // An empty or unknown avatar id leaves the picture of the row template in place.
  if (!profileImage.empty() && ProfileImg && avatarAssets) {
    if (engine::Sprite* picture = avatarAssets->Find(profileImage)) ProfileImg->sprite = picture;
  }

  engine::Image* row = GetComponent<engine::Image>();
  if (isPlayer && row) row->color = kPlayerTint;

  // Has to come last: it replaces the name and the "0" points written above, hides the medal
  // switched on for position 0, and its clear colour wins over the player's tint.
  if (separator) {
    constexpr engine::Color clear{1, 1, 1, 0};
    if (insignia) insignia->gameObject()->SetActive(false);
    if (ProfileImg) {
      ProfileImg->sprite = nullptr;
      ProfileImg->color = clear;
    }
    if (row) row->color = clear;
    if (LeaderBoardName) LeaderBoardName->SetText(kSeparatorText);
    if (LeaderBoardPoints) LeaderBoardPoints->SetText("");
  }
}

}  // namespace zupi

namespace engine {

void FieldTraits<zupi::LeaderBoardSprites>::Read(zupi::LeaderBoardSprites& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a medal is an object {\"itemId\", \"baseSprite\"}, got " + j.dump());
  // A missing id reads as empty and so never matches a medal; a missing picture reaches the sprite
  // reader as a null value.
  v.itemId = j.value("itemId", std::string());
  FieldTraits<Sprite*>::Read(v.baseSprite, j.value("baseSprite", Json()), ctx);
}

Json FieldTraits<zupi::LeaderBoardSprites>::Write(const zupi::LeaderBoardSprites& v) {
  return {{"itemId", v.itemId}, {"baseSprite", FieldTraits<Sprite*>::Write(v.baseSprite)}};
}

}  // namespace engine

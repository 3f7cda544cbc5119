/*
 * Converts between player-data tags and their backend keys through one table indexed by the tag's
 * enum value. One function reads the table by position, the other searches it by text and returns
 * the position as the tag, so both directions are right only while table and enum share one order.
 */
#include "online/PlayerDataTags.h"

#include <array>

namespace zupi {
namespace {

// Entry i must name the enum value i: maxPoints is 10, so it stands eleventh.
constexpr std::array<const char*, 19> kNames = {"LastLogin",
                                                "NumHoursPlayed",
                                                "ads_FirstDayDeadAvailable",
                                                "currentAdvLevel",
                                                "currentAdvWorld",
                                                "currentSkinId",
                                                "maxHeights",
                                                "maxNumDiamantitosCollected",
                                                "maxNumDiamantitosFired",
                                                "maxNumEnemiesKilled",
                                                "maxPoints",
                                                "numAdsOffered",
                                                "numAdsViews",
                                                "numGamesPlayed",
                                                "numShopVisits",
                                                "onLandingCompleted",
                                                "tutorialCompleted",
                                                "unblockedWorlds",
                                                "allTags"};

}  // namespace

const char* PlayerDataTagName(PlayerDataTags tag) {
  // A negative value becomes a huge size_t, so the one upper bound check covers it too.
  auto i = static_cast<size_t>(tag);
  return i < kNames.size() ? kNames[i] : "";
}

std::optional<PlayerDataTags> PlayerDataTagFromKey(const std::string& key) {
  // Stops after index 17, which leaves "allTags" unmatched as long as it is the last entry.
  for (size_t i = 0; i + 1 < kNames.size(); ++i)
    if (key == kNames[i]) return static_cast<PlayerDataTags>(i);
  return std::nullopt;
}

}  // namespace zupi

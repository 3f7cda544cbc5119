// The player-data keys at the backend. A tag's key is its name; allTags
// stands for every key at once and is never a key itself.
#pragma once

#include <optional>
#include <string>

namespace zupi {

enum class PlayerDataTags {
  LastLogin = 0,
  NumHoursPlayed = 1,
  ads_FirstDayDeadAvailable = 2,
  currentAdvLevel = 3,
  currentAdvWorld = 4,
  currentSkinId = 5,
  maxHeights = 6,
  maxNumDiamantitosCollected = 7,
  maxNumDiamantitosFired = 8,
  maxNumEnemiesKilled = 9,
  maxPoints = 10,
  numAdsOffered = 11,
  numAdsViews = 12,
  numGamesPlayed = 13,
  numShopVisits = 14,
  onLandingCompleted = 15,
  tutorialCompleted = 16,
  unblockedWorlds = 17,
  allTags = 18,
};

// The key of a tag ("allTags" for allTags).
const char* PlayerDataTagName(PlayerDataTags tag);
// The tag whose name is exactly `key`; none for other keys and for "allTags".
std::optional<PlayerDataTags> PlayerDataTagFromKey(const std::string& key);

}  // namespace zupi

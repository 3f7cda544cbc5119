// The title's fixed data, read once from the data folder when the service
// starts: title data, catalog, loot-box contents and rewarded-ad placements.
// Immutable after loading; shared read-only by every request.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zupi::backend {

struct CatalogItem {
  std::string itemId;
  std::string itemClass;
  std::string displayName;
  std::string description;
  std::vector<std::string> tags;
  nlohmann::json customData;  // CatalogCustomData record; sent as JSON text
  std::map<std::string, std::int64_t> prices;
  std::optional<std::int64_t> usesPerGrant;                  // consumables only
  std::vector<std::pair<std::string, std::int64_t>> bundle;  // item id, count
  bool stackable = false;

  bool IsLootBox() const;
  bool IsBundle() const { return !bundle.empty(); }
};

struct LootBoxEntry {
  std::string itemId;
  std::int64_t weight = 0;
};

struct LootBox {
  std::string text;  // exactly what "GetLootBoxContet" answers
  std::vector<LootBoxEntry> entries;
};

struct AdPlacement {
  std::string appId;
  std::string placementName;
  std::string placementId;
  std::string rewardId;
  std::string rewardName;
  std::string rewardDescription;
  // The same two in English, for players whose game speaks English ("" when not given).
  std::string rewardNameEnglish;
  std::string rewardDescriptionEnglish;
  std::string rewardAssetUrl;
  std::int64_t viewsPerDay = 0;
  std::map<std::string, std::int64_t> grantCurrencies;
  std::vector<std::pair<std::string, std::int64_t>> grantItems;
};

// One achievement as the service judges it. `measure` names what it counts
// ("runs", "kills", "height", "hats" the service can check; the others only
// the game sees). A reward is allowed only on a measure the service checks.
struct LogroRule {
  std::string id;
  std::string measure;
  std::int64_t target = 0;
  std::int64_t rewardDiamantitos = 0;
  std::string rewardItem;

  bool ServiceChecks() const;
  bool HasReward() const { return rewardDiamantitos > 0 || !rewardItem.empty(); }
};

// The tuning values of "InitialUserData" the service itself relies on.
struct TitleTuning {
  std::int64_t initialDiamantitos = 0;
  std::int64_t minDiamantitosTimeBetween = 10;
  bool adsFirstDayDead = false;
  bool adsAfter5Plays = false;
  bool adsAdventure = false;
};

struct GameData {
  std::map<std::string, std::string> titleData;  // key -> value text
  TitleTuning tuning;
  std::vector<CatalogItem> catalog;
  std::map<std::string, LootBox> lootBoxes;
  std::vector<AdPlacement> placements;
  std::vector<LogroRule> logros;

  const CatalogItem* FindItem(const std::string& itemId) const;
  const LogroRule* FindLogro(const std::string& id) const;
};

// Reads title_data.json, catalog.json, loot_boxes.json, ad_placements.json and logros.json
// from `dir`; throws std::runtime_error naming the file and the fault.
GameData LoadGameData(const std::string& dir);

// Parses loot-box content text the way the game does: the part between the
// first "[" and the last "]", pieces split at ";", each "[id,weight]".
std::vector<LootBoxEntry> ParseLootBoxText(const std::string& text);

}  // namespace zupi::backend

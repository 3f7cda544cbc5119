// The one player profile of the process: settings and progress that survive
// a restart, the figures of the run in progress, the backend login state and
// tuning values, and a mirror of the backend inventory and catalog.
//
// A static class: every field is public and static, read and written on the
// main thread by every screen. Load/Save move the persistent fields to and
// from the engine's key-value store under fixed keys; only Save makes them
// durable.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Records.h"

namespace engine {
class KeyValueStore;
}

namespace zupi {

class BackendLogin;

struct WorldLevelStars {
  int world = 0;
  int level = 0;
  int stars = 0;
  bool operator==(const WorldLevelStars&) const = default;
};

struct LevelStars {
  int level = 0;
  int stars = 0;
  bool operator==(const LevelStars&) const = default;
};

class ProfsAndPrefs {
 public:
  ProfsAndPrefs() = delete;

  // ---- persistent (keys in Load/Save) ----
  static inline bool isFirstPlayOfTheDay = false;
  static inline int numPlaysToday = 0;
  static inline int maxPoints = 0;
  static inline int currentPoints = 0;
  static inline bool musicOn = false;
  static inline bool soundFxOn = false;
  static inline bool improvedFire = false;
  static inline int playerSpeed = 0;
  static inline bool adventureModeOn = false;
  static inline std::optional<std::string> playerName;  // none until loaded
  static inline int currentDiamantitos = 0;
  static inline int numItemsBones = 0;
  static inline int numItemsBeans = 0;
  static inline int numItemsChocolat = 0;
  static inline int numItemsBubble = 0;
  static inline std::vector<WorldLevelStars> unblockedWorldLevels;
  static inline std::vector<int> hats;
  static inline int64_t dateTimeFirstRunVersion = 0;

  // ---- per run ----
  static inline int pointsInLevel = 0;
  static inline float timeInLevel = 0;
  static inline std::string humanTimeInLevel;
  static inline float maxHeightInLevel = 0;
  static inline std::string humanMaxHeightInLevel;
  static inline int numItemsCollectedInLevel = 0;
  static inline int numEnemyesKilledInLevel = 0;
  static inline int numDiamonsCollectedInLevel = 0;

  // ---- login and session ----
  static inline bool m_isLoginOk = false;
  static inline bool attemptingToLogin = false;
  static inline std::shared_ptr<BackendLogin> m_backendLogin;
  static inline std::string LoginBackendId;
  static inline std::optional<std::string> playerId;
  static inline std::string lastPlayedDate;
  static inline int numEndlessPlayedInSession = 0;
  static inline int lastEndlessWorldPlayed = 0;
  static inline bool m_canContinueByAds = false;
  static inline std::optional<std::string> adUnitId;
  static inline std::string androidAdUnitId = ZUPI_ADS_REWARDED_ANDROID;
  static inline std::string iOsAdUnitId = ZUPI_ADS_REWARDED_IOS;
  static inline std::string androidGameId = ZUPI_ADS_GAME_ID_ANDROID;
  static inline std::string iOsGameId = ZUPI_ADS_GAME_ID_IOS;
  static inline std::string pfDailyRewardPlacementId;
  static inline std::string pfDailyRewardId;

  // ---- title-data tuning (0 until read) ----
  static inline int sky_BeginNightMeters = 0;
  static inline int sky_EndNightMeters = 0;
  static inline int min_DiamantitosTimeBetween = 0;
  static inline int max_DiamantitosTimeBetween = 0;
  static inline int min_EnemiesProb = 0;
  static inline int max_EnemiesProb = 0;

  // ---- inventory mirror ----
  static inline std::optional<std::map<std::string, engine::backend::ItemInstance>> m_inventory;
  static inline std::optional<std::map<std::string, engine::backend::CatalogItem>> m_shopCatalog;
  static inline std::optional<engine::backend::ItemInstance> skinSelected;

  // ---- accessors the other screens use by name (each reads and writes its own field) ----
#define ZUPI_PROFILE_ACCESSOR(Type, Name, field) \
  static Type Name() { return field; }           \
  static void Set##Name(Type v) { field = v; }
  ZUPI_PROFILE_ACCESSOR(bool, IsFirstPlayOfTheDay, isFirstPlayOfTheDay)
  ZUPI_PROFILE_ACCESSOR(int, NumPlaysToday, numPlaysToday)
  ZUPI_PROFILE_ACCESSOR(int, CurrentPoints, currentPoints)
  ZUPI_PROFILE_ACCESSOR(bool, MusicOn, musicOn)
  ZUPI_PROFILE_ACCESSOR(bool, SoundFxOn, soundFxOn)
  ZUPI_PROFILE_ACCESSOR(bool, ImprovedFire, improvedFire)
  ZUPI_PROFILE_ACCESSOR(int, PlayerSpeed, playerSpeed)
  ZUPI_PROFILE_ACCESSOR(bool, AdventureModeOn, adventureModeOn)
  ZUPI_PROFILE_ACCESSOR(std::optional<std::string>, PlayerName, playerName)
  ZUPI_PROFILE_ACCESSOR(int, CurrentCredits, currentDiamantitos)
  ZUPI_PROFILE_ACCESSOR(int, NumItemsBones, numItemsBones)
  ZUPI_PROFILE_ACCESSOR(int, NumItemsBeans, numItemsBeans)
  ZUPI_PROFILE_ACCESSOR(int, NumItemsChocolat, numItemsChocolat)
  ZUPI_PROFILE_ACCESSOR(int, NumItemsBubble, numItemsBubble)
  ZUPI_PROFILE_ACCESSOR(std::vector<int>, Hats, hats)
  ZUPI_PROFILE_ACCESSOR(int64_t, DateTimeFirstRunVersion, dateTimeFirstRunVersion)
  ZUPI_PROFILE_ACCESSOR(int, PointsInLevel, pointsInLevel)
  ZUPI_PROFILE_ACCESSOR(float, TimeInLevel, timeInLevel)
  ZUPI_PROFILE_ACCESSOR(std::string, HumanTimeInLevel, humanTimeInLevel)
  ZUPI_PROFILE_ACCESSOR(float, MaxHeightInLevel, maxHeightInLevel)
  ZUPI_PROFILE_ACCESSOR(std::string, HumanMaxHeightInLevel, humanMaxHeightInLevel)
  ZUPI_PROFILE_ACCESSOR(int, NumItemsCollectedInLevel, numItemsCollectedInLevel)
  ZUPI_PROFILE_ACCESSOR(int, NumEnemyesKilledInLevel, numEnemyesKilledInLevel)
  ZUPI_PROFILE_ACCESSOR(int, NumDiamonsCollectedInLevel, numDiamonsCollectedInLevel)
  ZUPI_PROFILE_ACCESSOR(std::optional<std::string>, PlayerId, playerId)
  ZUPI_PROFILE_ACCESSOR(int, NumEndlessInSession, numEndlessPlayedInSession)
  ZUPI_PROFILE_ACCESSOR(int, LastEndlessWorldPlayed, lastEndlessWorldPlayed)
  ZUPI_PROFILE_ACCESSOR(bool, CanContinueByAds, m_canContinueByAds)
  ZUPI_PROFILE_ACCESSOR(std::optional<engine::backend::ItemInstance>, SkinSelected, skinSelected)
  ZUPI_PROFILE_ACCESSOR(int, Sky_BeginNightMeters, sky_BeginNightMeters)
  ZUPI_PROFILE_ACCESSOR(int, Sky_EndNightMeters, sky_EndNightMeters)
  ZUPI_PROFILE_ACCESSOR(int, Min_DiamantitosTimeBetween, min_DiamantitosTimeBetween)
  ZUPI_PROFILE_ACCESSOR(int, Max_DiamantitosTimeBetween, max_DiamantitosTimeBetween)
  ZUPI_PROFILE_ACCESSOR(int, Min_EnemiesProb, min_EnemiesProb)
  ZUPI_PROFILE_ACCESSOR(int, Max_EnemiesProb, max_EnemiesProb)
#undef ZUPI_PROFILE_ACCESSOR
  static const std::vector<WorldLevelStars>& UnblockedWorldLevels() { return unblockedWorldLevels; }

  // ---- local operations ----
  static void UpdateMaxPoints();
  static void ClearLevelStatsData();
  static void UnblockWorldLevel(int world, int level, int stars);
  static std::vector<LevelStars> GetUnblockedLevelsWorld(int worldNumber);
  static bool IsHatBuyed(int hatIndex);
  static void AddItemToInventory(const engine::backend::ItemInstance& item);
  static void AddItemToShopCatalog(const engine::backend::CatalogItem& item);
  static void SetInventoryItem(const std::string& itemId);
  static bool HaveItemInIventory(const std::string& itemId);
  static std::optional<engine::backend::ItemInstance> GetInventoryItem(const std::string& itemId);
  static bool HaveItemInShopCatalog(const std::string& itemId);
  static std::optional<engine::backend::CatalogItem> GetShopCatalogItem(const std::string& itemId);
  static bool IsInternetConected();

  // ---- backend mirror (nothing happens while offline) ----
  // Reads the inventory: the mirror is replaced, the "DI" balance and the
  // power-up counters come from the backend. Not saved, no notice.
  static void DownloadPlayerInventoryAsync();
  static void UpdateDiamantitosToValue(int diamantitosValue);
  static void UpdatePowerUpsAfterPlayGame();

  // ---- persistence ----
  static void Load();
  static void Save();
  // Clears the two daily fields when today's day key differs from the last one.
  static void DailyReset();
  static void DailyResetFor(int month, int day);
  static std::string DayKey(int month, int day);

  // The list encodings of the store.
  static std::string EncodeLevels(const std::vector<WorldLevelStars>& levels);
  static std::vector<WorldLevelStars> DecodeLevels(const std::string& text);
  static std::vector<int> DecodeHats(const std::string& text);

  // Start values of every field (tests; a fresh process has them already).
  static void ResetToStartValues();

  // The store the profile uses: the engine's unless a test sets another.
  static engine::KeyValueStore& Store();
  static inline engine::KeyValueStore* storeOverride = nullptr;
};

}  // namespace zupi

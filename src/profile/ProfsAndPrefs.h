// The one player profile of the process: what the store keeps
// (StoredProfile), the figures of the run in progress (RunFigures) and what
// this process learnt (SessionState: login, tuning values, the backend
// mirror), under the one name every screen uses: ProfsAndPrefs::maxPoints.
//
// A static class: every field is public and static, read and written on the
// main thread by every screen. Load/Save move the stored fields to and from
// the engine's key-value store; only Save makes them durable. The profile
// knows nothing of the backend: it tells online/ through its hooks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Records.h"
#include "profile/ProfileHooks.h"
#include "profile/RunFigures.h"
#include "profile/SessionState.h"
#include "profile/StoredProfile.h"

namespace engine {
class KeyValueStore;
}

namespace zupi {

struct LevelStars {
  int level = 0;
  int stars = 0;
  bool operator==(const LevelStars&) const = default;
};

class ProfsAndPrefs : public StoredProfile, public RunFigures, public SessionState {
 public:
  ProfsAndPrefs() = delete;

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

  // ---- persistence ----
  // Reads every stored field, then tells the hooks (which start the login).
  static void Load();
  // Writes every stored field in one transaction, maxPoints first raised to
  // currentPoints; a name that differs from the stored one is told first.
  static void Save();
  // The balance the service answered, as the game shows it: plus the changes
  // still in the outbox and what the run in progress has changed so far, so
  // that a download never takes back earnings the service has not heard of.
  static void MergeServiceBalance(int64_t serviceBalance);

  // Clears the two daily fields when today's day key differs from the last one.
  static void DailyReset();
  static void DailyResetFor(int month, int day);
  static std::string DayKey(int month, int day);

  // Start values of every field (tests; a fresh process has them already).
  // The hooks stay installed.
  static void ResetToStartValues();

  // The store the profile uses: the engine's unless a test sets another.
  static engine::KeyValueStore& Store();
  static inline engine::KeyValueStore* storeOverride = nullptr;

  // Installed by online/ when the process starts.
  static inline ProfileHooks hooks;
};

}  // namespace zupi

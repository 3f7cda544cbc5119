// What the profile holds for this process only, never stored: the backend
// login and the identifiers it brings, the session's counters, the ad units,
// the title data's tuning values (0 until read) and the mirror of the
// backend's inventory and catalog. online/ writes most of it; callers name
// the fields through ProfsAndPrefs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/backend/Records.h"

namespace zupi {

struct SessionState {
  // ---- login ----
  static inline bool m_isLoginOk = false;
  static inline bool attemptingToLogin = false;
  static inline std::string LoginBackendId;
  static inline std::optional<std::string> playerId;

  // ---- session ----
  static inline std::string lastPlayedDate;  // day key of the last daily reset
  static inline int numEndlessPlayedInSession = 0;
  static inline int lastEndlessWorldPlayed = 0;

  // ---- ads ----
  static inline bool m_canContinueByAds = false;
  static inline std::optional<std::string> adUnitId;
  static inline std::string androidAdUnitId = ZUPI_ADS_REWARDED_ANDROID;
  static inline std::string iOsAdUnitId = ZUPI_ADS_REWARDED_IOS;
  static inline std::string androidGameId = ZUPI_ADS_GAME_ID_ANDROID;
  static inline std::string iOsGameId = ZUPI_ADS_GAME_ID_IOS;
  static inline std::string pfDailyRewardPlacementId;
  static inline std::string pfDailyRewardId;

  // ---- title-data tuning ----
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

  // Start values of every field (the game identifiers are build settings and stay).
  static void ResetSession();
};

}  // namespace zupi

/*
 * Returns the in-memory session to its state before a login: optionals go back to none, which
 * differs from an empty map or text, and the platform ad units return to their build settings.
 */
#include "profile/SessionState.h"

namespace zupi {

void SessionState::ResetSession() {
  m_isLoginOk = attemptingToLogin = false;
  LoginBackendId.clear();
  playerId.reset();
  lastPlayedDate.clear();
  numEndlessPlayedInSession = lastEndlessWorldPlayed = 0;
  m_canContinueByAds = false;
  adUnitId.reset();
  androidAdUnitId = ZUPI_ADS_REWARDED_ANDROID;
  iOsAdUnitId = ZUPI_ADS_REWARDED_IOS;
  pfDailyRewardPlacementId.clear();
  pfDailyRewardId.clear();
  sky_BeginNightMeters = sky_EndNightMeters = 0;
  min_DiamantitosTimeBetween = max_DiamantitosTimeBetween = 0;
  min_EnemiesProb = max_EnemiesProb = 0;
  m_inventory.reset();
  m_shopCatalog.reset();
  skinSelected.reset();
}

}  // namespace zupi

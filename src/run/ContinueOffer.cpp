/*
 * Settles what a death leads to: the game over, or a continued run after a video.
 * MakeFallOrContinue is a coroutine that polls flags; the player's choice and the ad network's
 * answers set them, and the next poll moves the sequence on. The waits can end while the time
 * scale is 0 because their deadlines use unscaled time. Both endings clear P::m_canContinueByAds,
 * so a later death gets no offer while it stays false.
 */
#include "run/ContinueOffer.h"

#include "actors/BaseEnemy.h"
#include "actors/PowerUpJudias.h"
#include "online/Backend.h"
#include "platform/Engine.h"
#include "platform/ads/AdNetwork.h"
#include "platform/physics/Rigidbody2D.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/GameHUD.h"

namespace zupi {

using engine::Time;
using engine::Debug::Log;
using P = ProfsAndPrefs;

engine::Task ContinueOffer::MakeFallOrContinue(fallCause cause, engine::Ref<BaseEnemy> enemy) {
  m_MakeFallCalled = true;
  if (MayOffer(cause)) {
    Offer();
    // Needs both the player's choice and an answer to the load. LoadAnswered is not evaluated
    // before the choice, so a timeout is noticed only then: with a 4 second limit and a silent
    // network, choosing after 1 second waits about 3 more, choosing after 10 waits no longer.
    co_await engine::WaitUntil{[this] { return m_waitUserDecisioAd && LoadAnswered(); }};
    co_await engine::WaitWhile{[this] { return Paused(); }};
  }
  // m_showAdToContinue stays true after a granted continue, so the second test is what keeps a
  // later death from taking this path without an offer.
  if (m_showAdToContinue && P::m_canContinueByAds) {
    StartTheVideo();
    co_await engine::WaitUntil{[this] { return VideoOver(); }};
    co_await engine::WaitWhile{[this] { return Paused(); }};
    // Released before GrantTheContinue, which sets the time scale back to 1.
    m_holdsTheGame = false;
    GrantTheContinue();
    m_MakeFallCalled = false;
    co_return;
  }
  m_holdsTheGame = false;
  P::m_canContinueByAds = false;
  m_hero.Death().ZupiGameOver(cause, enemy.get());
  m_MakeFallCalled = false;
}

// The camera's death (out of view for good) is never offered.
bool ContinueOffer::MayOffer(fallCause cause) {
  return P::m_canContinueByAds && engine::AdNetwork::isInitialized() && cause != fallCause::camera;
}

void ContinueOffer::Offer() {
  // The old answers are cleared before Load is called; clearing them afterwards could wipe out an
  // answer that came during the call.
  m_adsLoaded = false;
  m_adsErrorOnLoad = false;
  m_loadTimedOut = false;
  m_holdsTheGame = true;
  m_deadline = Time::unscaledTime() + answerWait;
  Time::SetTimeScale(0);
  Log("Show Window Ads");
  if (m_hero.m_gameHud) m_hero.m_gameHud->ShowModalWindowContinue();
  engine::AdNetwork::Load(P::adUnitId.value_or(""), &m_hero);
}

// The deadline counts from the offer, so a player who reads the window for
// a while finds the network's time already spent.
bool ContinueOffer::LoadAnswered() {
  if (m_adsLoaded || m_adsErrorOnLoad) return true;
  if (Time::unscaledTime() < m_deadline) return false;
  Log("El vídeo no ha cargado a tiempo");
  m_adsErrorOnLoad = true;
  // Kept apart from the error flag because a late AdLoaded clears that one, while the timeout must
  // still hold when StartTheVideo reads it.
  m_loadTimedOut = true;
  return true;
}

bool ContinueOffer::VideoOver() {
  if (m_AdFinished) return true;
  // The deadline covers only the start. Once the show has begun there is no time limit, and only a
  // completion or a failure ends the wait.
  if (m_adShowStarted || Time::unscaledTime() < m_deadline) return false;
  Log("El vídeo no ha empezado a tiempo");
  m_AdFinished = true;
  return true;
}

bool ContinueOffer::Paused() const { return m_hero.m_gameHud && !m_hero.m_gameHud->m_GameRuning; }

void ContinueOffer::StartTheVideo() {
  P::m_canContinueByAds = false;
  if (CameraFollow* cf = m_hero.Follow()) cf->ZupiRevive();
  Log("Veamos que nos llega");
  // Must be reset before the timeout branch below, which sets it to true at once through
  // AdShowFailure; VideoOver then holds at its first check.
  m_AdFinished = false;
  m_adShowStarted = false;
  Time::SetTimeScale(0);
  // The service rewards only a view it saw opened.
  Backend::ReportAdActivity(P::pfDailyRewardPlacementId, P::pfDailyRewardId, "Opened");
  // Only a timeout skips Show. A load that the network itself reported as failed still goes on to
  // Show, with a new deadline.
  if (m_loadTimedOut) {
    // Never loaded, so never shown: what a failed show leads to.
    AdShowFailure(P::adUnitId.value_or(""), "TIMEOUT", "the video did not load in time");
    return;
  }
  m_deadline = Time::unscaledTime() + answerWait;
  engine::AdNetwork::Show(P::adUnitId.value_or(""), &m_hero);
}

// Runs the same way however the video ended, since VideoOver tells only that the wait is over.
void ContinueOffer::GrantTheContinue() {
  Time::SetTimeScale(1);
  ReportTheReward();
  engine::Transform& t = m_hero.transform();
  t.SetLocalScale({1, 1, 1});
  t.SetRotation(0);
  for (engine::GameObject* e : engine::FindGameObjectsWithTag("enemy"))
    if (auto* be = e->GetComponent<BaseEnemy>()) be->DestroyAndMakeSmoke();
}

void ContinueOffer::ReportTheReward() {
  // The run does not wait for this reply. The callbacks capture nothing, so they do not depend on
  // the hero still existing when it arrives.
  Backend::RewardAdActivity(
      P::pfDailyRewardPlacementId, P::pfDailyRewardId,
      [](const nlohmann::json& r) {
        Log("[Daily Reward] OK: " + r.dump());
        Backend::ExecuteCloudScript("adShowed", nlohmann::json::object());
      },
      [](const std::string& e) { Log("[Daily Reward] Error: " + e); });
}

// The bean flight starts at once: he rises, immune, behind the video.
void ContinueOffer::ContinueWithAds() {
  if (m_hero.InmunityDailyAdsInstant) {
    engine::GameObject* p = engine::Instantiate(m_hero.InmunityDailyAdsInstant.get(), m_hero.transform().position());
    if (auto* beans = p->GetComponent<PowerUpJudias>()) beans->DoAction(m_hero.gameObject());
  }
  m_waitUserDecisioAd = true;
  m_showAdToContinue = true;
  // Drops the speed he died with, so that it is not carried into the continued run.
  if (m_hero._rb) m_hero._rb->SetVelocity({0, 0});
}

void ContinueOffer::ContinueWhitoutAds() {
  m_showAdToContinue = false;
  m_waitUserDecisioAd = true;
  Backend::ExecuteCloudScript("adRejected", nlohmann::json::object());
}

void ContinueOffer::AdLoaded() {
  m_adsLoaded = true;
  m_adsErrorOnLoad = false;
}

void ContinueOffer::AdFailedToLoad(const std::string& unit, const std::string& error, const std::string& message) {
  Log("Error loading Ad Unit " + unit + ": " + error + " - " + message);
  m_adsLoaded = false;
  m_adsErrorOnLoad = true;
}

void ContinueOffer::AdShowComplete() { m_AdFinished = true; }

void ContinueOffer::AdShowFailure(const std::string& unit, const std::string& error, const std::string& message) {
  Log("Error showing Ad Unit " + unit + ": " + error + " - " + message);
  // The game is frozen while it waits: a failed show counts as a skipped one.
  m_AdFinished = true;
}

}  // namespace zupi

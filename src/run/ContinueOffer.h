// The one-time offer to undo a death by watching a rewarded video: the game
// freezes, the HUD asks "¿Continuar?", the video is loaded meanwhile, and the
// answer either plays it and lets the run go on (enemies cleared, a bean
// flight) or ends the run. The game stays frozen until the decision is over,
// whatever the pause does, and a pause taken meanwhile holds past it. The
// network gets answerWait seconds to answer a load and to start a show; a
// load that does not answer in time counts as failed, and a video that does
// not come counts as a failed show, after which the run goes on as after
// any failed show. A part of the hero component: its timed sequences run on
// the hero, and the ad network calls the hero, which passes the answers on
// (so that a destroyed hero is never called).
#pragma once

#include <string>

#include "hero/Hero.h"
#include "platform/Coroutine.h"
#include "platform/Object.h"

namespace zupi {

class AcelerometerInput;
class BaseEnemy;

class ContinueOffer {
 public:
  using fallCause = Hero::fallCause;

  explicit ContinueOffer(AcelerometerInput& hero) : m_hero(hero) {}
  ContinueOffer(const ContinueOffer&) = delete;
  ContinueOffer& operator=(const ContinueOffer&) = delete;

  // The decision after a death: offer the continue when it may be offered,
  // then go on or hand the death to the game over.
  engine::Task MakeFallOrContinue(fallCause cause, engine::Ref<BaseEnemy> enemy);
  // The answers of the HUD's window.
  void ContinueWithAds();
  void ContinueWhitoutAds();

  // What the ad network told the hero.
  void AdLoaded();
  void AdFailedToLoad(const std::string& unit, const std::string& error, const std::string& message);
  void AdShowComplete();
  void AdShowFailure(const std::string& unit, const std::string& error, const std::string& message);

  bool m_waitUserDecisioAd = false, m_adsLoaded = false, m_adsErrorOnLoad = false, m_showAdToContinue = false,
       m_AdFinished = false;
  // A decision is in progress.
  bool m_MakeFallCalled = false;

  // While it holds, only the decision may unfreeze the game.
  bool HoldsTheGame() const { return m_holdsTheGame; }
  void AdShowStart() { m_adShowStarted = true; }

  // Seconds of real time the network has to answer a load, and to start a show.
  static inline float answerWait = 4.f;

 private:
  static bool MayOffer(fallCause cause);
  void Offer();
  bool LoadAnswered();
  bool VideoOver();
  bool Paused() const;
  void StartTheVideo();
  void GrantTheContinue();
  static void ReportTheReward();

  AcelerometerInput& m_hero;
  bool m_holdsTheGame = false;
  bool m_loadTimedOut = false;
  bool m_adShowStarted = false;
  float m_deadline = 0;
};

}  // namespace zupi

/*
 * Shows a run's progress and turns its buttons into changes of game state. Start finds the hero,
 * the camera's pool manager and the panels; Update then reads the score, the hero's apex and the
 * elapsed time, writes them to the labels and copies time, points and height into ProfsAndPrefs.
 * The power-up handlers spend counters held in ProfsAndPrefs, and the pause handlers pair Time's
 * scale with m_GameRuning, which the death sequence also reads. The continue window's answer
 * leaves through two static notices.
 */
#include "run/GameHUD.h"

#include <algorithm>
#include <cmath>

#include "actors/BaseEnemy.h"
#include "actors/PowerUpBase.h"
#include "hero/RunScore.h"
#include "level/ObjectPoolManager.h"
#include "level/PlatformLogic.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/GameModeController.h"

namespace zupi {

using engine::Time;

// The hero, the pool manager and the panels are not listed here, because Start looks them up
// itself.
void GameHUD::Fields(engine::FieldList& f) {
  f("blockingPanel", &GameHUD::blockingPanel)("volumeTF", &GameHUD::volumeTF)("tfPoints", &GameHUD::tfPoints)(
      "tfDiamantitos", &GameHUD::tfDiamantitos)("tfHeight", &GameHUD::tfHeight)("tfTime", &GameHUD::tfTime)(
      "tfPowerUp1", &GameHUD::tfPowerUp1)("buttonBar", &GameHUD::buttonBar)("tfPowerUp2", &GameHUD::tfPowerUp2)(
      "powerUp2", &GameHUD::powerUp2)("tfPowerUp3", &GameHUD::tfPowerUp3)("powerUp3", &GameHUD::powerUp3)(
      "tfPowerUp4", &GameHUD::tfPowerUp4)("powerUp4", &GameHUD::powerUp4)("debugNumPlatNull",
                                                                          &GameHUD::debugNumPlatNull);
}

// Both parts are rounded down and padded to two digits: 125.7 seconds gives 2 minutes and 5
// seconds, "02:05". There is no hours part, so 3600 seconds reads "60:00" and 6000 reads "100:00".
std::string GameHUD::ClockText(float elapsed) {
  int minutes = static_cast<int>(std::floor(elapsed / 60.f));
  int seconds = static_cast<int>(std::floor(std::fmod(elapsed, 60.f)));
  auto two = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
  return two(minutes) + ":" + two(seconds);
}

std::string GameHUD::HeightText(float height) { return engine::Culture::FormatFixed(height, 2) + " m."; }

void GameHUD::SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// Start takes the baselines that Update subtracts from: the clock's start and the pool counter,
// which is static and may already hold returns from before this HUD.
void GameHUD::Start() {
  m_startTime = Time::time();
  debugNumPlatNull = 0;
  m_returnedToPoolAtStart = PlatformLogic::totalReturnedToPool;
  m_GameRuning = true;
  if (engine::GameObject* hero = engine::FindWithTag("Player"))
    m_playerScript = hero->GetComponent<AcelerometerInput>();
  if (engine::Camera* cam = engine::Camera::main()) m_objPollManager = cam->GetComponent<ObjectPoolManager>();
  // The panels are looked up by path under this object, so renaming one in the scene breaks the
  // link. Each later use tests for null.
  m_debugWindow = gameObject()->FindChild("panelHUD/DebugPanel");
  m_debugMusic = gameObject()->FindChild("panelHUD/musicPanel");
  m_modalPointsAdventure = gameObject()->FindChild("panelHUD/advPointModal");
  m_modalWindowContinue = gameObject()->FindChild("panelHUD/modalWindowContinue");
  m_modalPointsEndless = gameObject()->FindChild("panelHUD/endlessPointModal");
  // Buttons 2-4 create these pickups at the hero; a scene may name others.
  if (!powerUp2) powerUp2 = engine::Resources::Load("PowerUpJudias");
  if (!powerUp3) powerUp3 = engine::Resources::Load("PowerUpBubbleImmunity");
  if (!powerUp4) powerUp4 = engine::Resources::Load("PowerUpChocolate");

  using P = ProfsAndPrefs;
  // One item of a single kind is enough to show the whole bar: counts 0, 0, 2, 0 sum to 2, and the
  // other labels show 0. With nothing owned the bar is hidden and the labels are left alone.
  if (P::numItemsBones + P::numItemsBeans + P::numItemsBubble + P::numItemsChocolat > 0) {
    SetText(tfPowerUp1, std::to_string(P::numItemsBones));
    SetText(tfPowerUp2, std::to_string(P::numItemsBeans));
    SetText(tfPowerUp3, std::to_string(P::numItemsBubble));
    SetText(tfPowerUp4, std::to_string(P::numItemsChocolat));
    if (buttonBar) buttonBar->SetActive(true);
  } else if (buttonBar) {
    buttonBar->SetActive(false);
  }
  // Far enough in the past that the first press passes the time gap even when the clock is at 0,
  // since 0 > -9999 + 0.5.
  lastTimePressedPU1 = lastTimePressedPU2 = lastTimePressedPU3 = lastTimePressedPU4 = -9999;
}

void GameHUD::Update() {
  // A difference of two readings of a running total, so only returns since Start count.
  debugNumPlatNull = PlatformLogic::totalReturnedToPool - m_returnedToPoolAtStart;
  SetText(tfPoints, std::to_string(RunScore::Points()));
  SetText(tfDiamantitos, std::to_string(ProfsAndPrefs::currentDiamantitos));
  std::string height;
  if (m_playerScript) {
    // Until his first fall the apex holds the hero's "never" mark, and below
    // the start it is no height a player would count: both read 0.
    height = HeightText(std::max(m_playerScript->maxY, 0.f));
    SetText(tfHeight, height);
  }
  float elapsed = Time::time() - m_startTime;
  std::string clock = ClockText(elapsed);
  SetText(tfTime, clock);
  ProfsAndPrefs::timeInLevel = elapsed;
  ProfsAndPrefs::humanTimeInLevel = clock;
  ProfsAndPrefs::pointsInLevel = ProfsAndPrefs::currentPoints;
  if (m_playerScript) {
    // The number keeps the raw apex, while the text stored beside it comes from the value clamped
    // at 0.
    ProfsAndPrefs::maxHeightInLevel = m_playerScript->maxY;
    ProfsAndPrefs::humanMaxHeightInLevel = height;
  }
}

// The continue window asks first: pausing under it would only hide it, and
// resuming would start the game under the offer.
void GameHUD::PauseStartToggle() {
  if (ContinueWindowUp()) return;
  if (m_GameRuning) {
    PauseGame();
    // The panel goes up after the game has stopped and comes down before it resumes, so it covers
    // the whole pause.
    if (blockingPanel) blockingPanel->SetActive(true);
  } else {
    if (blockingPanel) blockingPanel->SetActive(false);
    ResumeGame();
  }
}

// The flag matters beyond this class: HeroDeath's star sequence waits while m_GameRuning is false
// before it lets time run again.
void GameHUD::PauseGame() {
  Time::SetTimeScale(0);
  m_GameRuning = false;
}

// The flag is set even when the offer keeps time frozen, so sequences that wait on it can go on.
// Without a hero there is no offer to ask, and time simply restarts.
void GameHUD::ResumeGame() {
  m_GameRuning = true;
  if (!m_playerScript || !m_playerScript->Offer().HoldsTheGame()) Time::SetTimeScale(1);
}

bool GameHUD::ContinueWindowUp() const { return m_modalWindowContinue && m_modalWindowContinue->activeSelf(); }

// Spends one bone for each visible enemy until the bones run out: with 3 bones and 5 enemies in
// view, 3 are destroyed and 2 stay. The time gap starts before the search, so a press that finds
// nobody also has to wait. The comparison is strict: after a press at 10.0 the next one counts
// only later than 10.5.
void GameHUD::PowerUp1() {
  // A reference into the profile's counter, so each decrement below changes the stored count
  // directly.
  int& bones = ProfsAndPrefs::numItemsBones;
  if (bones < 1 || Time::time() <= lastTimePressedPU1 + m_timeGapPowerUp) return;
  lastTimePressedPU1 = Time::time();
  int spent = 0;
  for (engine::GameObject* e : engine::FindGameObjectsWithTag("enemy")) {
    if (bones < 1) break;
    auto* enemy = e->GetComponent<BaseEnemy>();
    // An enemy already on its way out must not cost a bone.
    if (!enemy || e->markedForDestroy()) continue;
    // Enemy templates draw on a "Sprite" child; a plain enemy draws on itself.
    auto* r = e->GetComponentInChildren<engine::SpriteRenderer>();
    if (!r || !r->isVisible()) continue;
    bones -= 1;
    spent += 1;
    enemy->DestroyAndMakeSmoke();
  }
  SetText(tfPowerUp1, std::to_string(bones));
  // Nothing in view, nothing spent: no write.
  if (spent > 0) ProfsAndPrefs::Save();
}

// Shared path of buttons 2 to 4. recordedDelay moves the recorded press into the future and so
// lengthens the gap: with 1 second, a press at 10 is recorded as 11 and the next counts after
// 11.5; with 0 it counts after 10.5. count and lastUse are references, so the caller's own counter
// and timestamp change.
void GameHUD::UsePowerUp(int& count, float& lastUse, float recordedDelay, engine::GameObject* tmpl,
                         const engine::Ref<engine::Text>& label, const char* logLine) {
  engine::Debug::Log(logLine);
  float now = Time::time();
  if (count > 0 && now > lastUse + m_timeGapPowerUp) {
    count -= 1;
    lastUse = now + recordedDelay;
    if (tmpl && m_playerScript) {
      engine::GameObject* hero = m_playerScript->gameObject();
      engine::GameObject* o = engine::Instantiate(tmpl, hero->transform().position());
      // The pickup is created at the hero and its action is called right here with him as the
      // target.
      if (auto* pu = o->GetComponent<PowerUpBase>()) pu->DoAction(hero);
    }
  }
  // Runs for a refused press too, so the label matches the counter whatever happened above.
  SetText(label, std::to_string(count));
  ProfsAndPrefs::Save();
}

void GameHUD::PowerUp2() {
  UsePowerUp(ProfsAndPrefs::numItemsBeans, lastTimePressedPU2, 1.f, powerUp2.get(), tfPowerUp2, "Pulsado PU2");
}
void GameHUD::PowerUp3() {
  UsePowerUp(ProfsAndPrefs::numItemsBubble, lastTimePressedPU3, 0.f, powerUp3.get(), tfPowerUp3, "Pulsado PU3");
}
void GameHUD::PowerUp4() {
  UsePowerUp(ProfsAndPrefs::numItemsChocolat, lastTimePressedPU4, 0.f, powerUp4.get(), tfPowerUp4, "Pulsado PU4");
}

// Takes a snapshot: the values are written when the panel opens, and Update does not refresh them.
// A child that is missing or has no Text is skipped, and the pool figures are left as they were
// when there is no pool manager.
void GameHUD::ShowDebugWindow() {
  if (!m_debugWindow) return;
  auto set = [&](const char* child, const std::string& text) {
    if (engine::GameObject* o = m_debugWindow->FindChild(child))
      if (auto* t = o->GetComponent<engine::Text>()) t->SetText(text);
  };
  if (m_playerScript) set("Altura", engine::Culture::FormatFixed(m_playerScript->GetWorldHeight(), 2));
  if (ObjectPoolManager* pm = m_objPollManager.get()) {
    set("PlatCrea", std::to_string(pm->platCrea));
    set("EnemiCrea", std::to_string(pm->enemiCrea));
    set("ItemsCrea", std::to_string(pm->itemCrea));
    set("PlatNull", std::to_string(pm->platNull));
    set("PlatDest", std::to_string(pm->platDest));
    set("NBatch", std::to_string(pm->numBatchesPollingPlatforms));
    set("DifSegm", pm->difAct);
    set("DifSegmNext", pm->difNext);
  }
  m_debugWindow->SetActive(true);
}

// Also closes the music panel, which ShowDebugWindow does not open.
void GameHUD::HideDebugWindow() {
  if (m_debugWindow) m_debugWindow->SetActive(false);
  if (m_debugMusic) m_debugMusic->SetActive(false);
}

void GameHUD::ShowModalWindowContinue() {
  if (m_modalWindowContinue) m_modalWindowContinue->SetActive(true);
}

// The window closes before either notice is raised, so a listener already finds ContinueWindowUp
// false and the pause button works again.
void GameHUD::ViewAdds(bool goToAds) {
  if (m_modalWindowContinue) m_modalWindowContinue->SetActive(false);
  if (goToAds) {
    engine::Debug::Log("Continue by show ads");
    OnModalWindowContinue.Raise();
  } else {
    engine::Debug::Log("The player dont want to continue");
    OnModalWindowNoContinue.Raise();
  }
}

// This object is switched on first because the points windows are its descendants and could not
// show under an inactive parent. Modes other than endless and adventure open no window, and time
// is passed on but not used.
void GameHUD::ShowModalPoints(float time) {
  gameObject()->SetActive(true);
  GameModeController* mode = GameModeController::OnMainCamera();
  if (!mode) return;
  if (mode->modeOfGame == GameModeController::GameMode::Endless)
    ShowModalWindowPointsEndless(time);
  else if (mode->modeOfGame == GameModeController::GameMode::Adventure)
    ShowModalWindowPointsAdventure(time);
}

void GameHUD::ShowModalWindowPointsAdventure(float) {
  if (m_modalPointsAdventure) m_modalPointsAdventure->SetActive(true);
}

void GameHUD::ShowModalWindowPointsEndless(float) {
  if (m_modalPointsEndless) m_modalPointsEndless->SetActive(true);
}

// The value is scaled by 100 and cut, not rounded: 0.5 shows 50 and 0.999 shows 99.
void GameHUD::OnVolumeChange(engine::Slider* slider) {
  if (!volumeTF || !slider) return;
  if (auto* t = volumeTF->GetComponent<engine::Text>())
    t->SetText(std::to_string(static_cast<int>(slider->value * 100.f)));
}

ZUPI_REGISTER(GameHUD)
ZUPI_UI_ACTION(GameHUD, PauseStartToggle)
ZUPI_UI_ACTION(GameHUD, PauseGame)
ZUPI_UI_ACTION(GameHUD, ResumeGame)
ZUPI_UI_ACTION(GameHUD, PowerUp1)
ZUPI_UI_ACTION(GameHUD, PowerUp2)
ZUPI_UI_ACTION(GameHUD, PowerUp3)
ZUPI_UI_ACTION(GameHUD, PowerUp4)
ZUPI_UI_ACTION(GameHUD, ShowDebugWindow)
ZUPI_UI_ACTION(GameHUD, HideDebugWindow)
ZUPI_UI_ACTION(GameHUD, ViewAdds)
ZUPI_UI_ACTION(GameHUD, OnVolumeChange)

}  // namespace zupi

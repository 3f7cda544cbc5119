/*
 * Fills the end-of-run window and runs its animation and its exits. Start copies the run's figures
 * once, and Update then refreshes the balance, counts idle time, flies the mosquito in and counts
 * the score up. The window can be left by either button or by the idle timer, and all three share
 * m_leaving, so only the first one acts.
 */
#include "run/ModalWindow.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void ModalWindow::Fields(engine::FieldList& f) {
  f("tfPoints", &ModalWindow::tfPoints)("tfTime", &ModalWindow::tfTime)("tfDistance", &ModalWindow::tfDistance)(
      "tfEnemies", &ModalWindow::tfEnemies)("tfItems", &ModalWindow::tfItems)(
      "tfDiamantitos", &ModalWindow::tfDiamantitos)("tfBalance", &ModalWindow::tfBalance)(
      "ZupiMosquito", &ModalWindow::ZupiMosquito)("idleReturnSeconds", &ModalWindow::idleReturnSeconds);
}

void ModalWindow::Start() {
  m_points = ProfsAndPrefs::currentPoints;
  // Points per second for the count-up: a score of 2200 climbs by 2000 a second.
  m_countStep = static_cast<float>(m_points) / 1.1f;
  m_camera = engine::Camera::main();
  if (auto* sm = SoundManager::OnMainCamera()) sm->PlayPrizeScroll();
  SetDistance(ProfsAndPrefs::humanMaxHeightInLevel);
  SetTime(ProfsAndPrefs::humanTimeInLevel);
  SetEnemies(std::to_string(ProfsAndPrefs::numEnemyesKilledInLevel));
  if (tfDiamantitos) tfDiamantitos->SetText(std::to_string(ProfsAndPrefs::numDiamonsCollectedInLevel));
}

void ModalWindow::Update() {
  // The balance as it stands: the service's answer to the run's push may change it meanwhile.
  if (tfBalance) tfBalance->SetText(std::to_string(ProfsAndPrefs::currentDiamantitos));
  // Comes before the mosquito check below, so the idle return works without a mosquito too.
  CountIdle();
  if (!ZupiMosquito) return;
  engine::Transform& t = ZupiMosquito->transform();
  // Runs once, and needs the mosquito to start inactive. Its place in the scene is taken as the
  // end of the flight, and it starts 400 units below.
  if (!m_mosquitoPlaced && !ZupiMosquito->activeSelf()) {
    m_mosquitoPlaced = true;
    m_zupiMosquitoEndPosition = t.localPosition();
    m_zupiMosquitoStartPos = m_zupiMosquitoEndPosition - engine::Vector3{0, 400, 0};
    t.SetLocalPosition(m_zupiMosquitoStartPos);
    ZupiMosquito->SetActive(true);
  }
  engine::Vector3 p = t.localPosition();
  if (p.y < m_zupiMosquitoEndPosition.y) {
    // A fixed step per frame, as the window was tuned.
    engine::Vector3 d = m_zupiMosquitoEndPosition - p;
    float len = d.magnitude();
    // The last stretch snaps to the end so that it cannot overshoot: 400 units take 11 steps of
    // 35, and the 12th frame covers the remaining 15.
    t.SetLocalPosition(len <= 35.f ? m_zupiMosquitoEndPosition : p + d * (35.f / len));
  }
  if (m_tempPoints < m_points) {
    m_realPoints += m_countStep * engine::Time::deltaTime();
    // The running total keeps its fraction in m_realPoints. Adding to the whole number instead
    // would lose part of a point each frame, and small scores would hardly move.
    m_tempPoints = static_cast<int>(m_realPoints);
    if (m_tempPoints >= m_points) m_tempPoints = m_points;
  }
  if (tfPoints) tfPoints->SetText(std::to_string(m_tempPoints));
}

void ModalWindow::SetTime(const std::string& s) {
  if (tfTime) tfTime->SetText(s);
}
void ModalWindow::SetDistance(const std::string& s) {
  if (tfDistance) tfDistance->SetText(s);
}
void ModalWindow::SetEnemies(const std::string& s) {
  if (tfEnemies) tfEnemies->SetText(s);
}
void ModalWindow::SetItemsCollected(const std::string& s) {
  if (tfItems) tfItems->SetText(s);
}

// Calling it again restarts the wait. An empty scene name turns the idle return off.
void ModalWindow::ReturnWhenIdle(const std::string& scene) {
  m_idleScene = scene;
  m_idleFor = 0;
}

void ModalWindow::CountIdle() {
  using engine::Input;
  if (m_idleScene.empty() || m_leaving) return;
  bool touched = Input::touchCount() > 0 || Input::GetMouseButton(0) || Input::GetKey(engine::KeyCode::Space) ||
                 Input::GetKey(engine::KeyCode::Return) || Input::GetKey(engine::KeyCode::Escape);
  // Any input held or pressed restarts the count from 0. Unscaled time keeps it running while the
  // game is frozen.
  m_idleFor = touched ? 0 : m_idleFor + engine::Time::unscaledDeltaTime();
  if (m_idleFor < idleReturnSeconds) return;
  m_leaving = true;
  engine::SceneManager::LoadScene(m_idleScene);
}

void ModalWindow::PlayAgain() {
  if (m_leaving) return;
  m_leaving = true;
  if (auto* sm = SoundManager::OnMainCamera()) sm->PlaySelectSound();
  ProfsAndPrefs::numEndlessPlayedInSession += 1;
  // Done before the reload, while the finished run's points are still the current ones.
  ProfsAndPrefs::UpdateMaxPoints();
  // The window may be up while the game is frozen, and the new run must not start that way.
  engine::Time::SetTimeScale(1);
  engine::SceneManager::ReloadActiveScene();
}

void ModalWindow::GoToMenu() {
  if (m_leaving) return;
  m_leaving = true;
  if (auto* sm = SoundManager::OnMainCamera()) sm->PlayBackSound();
  engine::Time::SetTimeScale(1);
  engine::SceneManager::LoadScene("MainMenu");
}

ZUPI_REGISTER(ModalWindow)
ZUPI_UI_ACTION(ModalWindow, PlayAgain)
ZUPI_UI_ACTION(ModalWindow, GoToMenu)

}  // namespace zupi

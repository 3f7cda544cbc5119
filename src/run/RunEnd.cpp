#include "run/RunEnd.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "backgrounds/FilageVFX.h"
#include "online/Backend.h"
#include "online/LogrosSync.h"
#include "online/OutboxSender.h"
#include "online/ProfileSync.h"
#include "platform/Engine.h"
#include "platform/replay/ReplaySession.h"
#include "profile/DailyRun.h"
#include "profile/Logros.h"
#include "profile/Outbox.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/GameHUD.h"
#include "run/GameModeController.h"
#include "run/ModalWindow.h"

namespace zupi {

using engine::Time;
using engine::Debug::Log;

namespace {
constexpr size_t kLargestReplayText = 248 * 1024;
}  // namespace

void RunEnd::Start() {
  m_PFgameStartAt = Time::time();
  if (!m_hero.isMenu) OpenRun();
  ProfsAndPrefs::numEnemyesKilledInLevel = 0;
}

// The run's id is the game's own, so a run played while the service is away
// is reported later under an id the service credits once.
void RunEnd::OpenRun() const {
  ProfsAndPrefs::diamantitosAtRunStart = ProfsAndPrefs::currentDiamantitos;
  openRunId = OutboxSender::NewRunId();
  runOpenedOnService = false;
  const bool daily = DailyRun::Active();
  OutboxSender::OpenRun(
      openRunId,
      [id = openRunId, daily](const nlohmann::json& r) {
        if (openRunId == id) runOpenedOnService = true;
        if (daily) DailyRun::RunOpened(r.value("daily", ""));
      },
      daily ? DailyRun::Claim() : nlohmann::json());
}

std::string RunEnd::ReportDate(int year, int month, int day) {
  return std::to_string(year) + "." + std::to_string(month) + "." + std::to_string(day);
}

nlohmann::json RunEnd::BuildRunReport() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  nlohmann::json r;
  r["date"] = ReportDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  r["timePlayed"] = static_cast<int>(Time::time() - m_PFgameStartAt);
  r["numEnemiesKills"] = ProfsAndPrefs::numEnemyesKilledInLevel;
  r["points"] = ProfsAndPrefs::currentPoints;
  r["height"] = static_cast<int>(m_hero.transform().position().y);
  r["runId"] = openRunId;
  if (DailyRun::Active()) r["daily"] = DailyRun::Claim();
  // Where an endless run climbed: the service keeps the best of the runs
  // its board takes, as the marks of the board's top players in that world.
  const GameModeController* mode = GameModeController::OnMainCamera();
  const int world = GameModeController::EndlessWorldOf(engine::SceneManager::ActiveSceneName());
  if (mode && mode->modeOfGame == GameModeController::GameMode::Endless && world > 0) {
    r["world"] = world;
    // The apex is noted as he starts to fall; a death on the way up is higher.
    r["apex"] = static_cast<int>(std::max({0.f, m_hero.maxY, m_hero.transform().position().y}));
  }
  return r;
}

// The report and what the run changed of the balance wait in the outbox
// (saved with the profile after the wait) until the service answers them.
void RunEnd::SendRunReport() const {
  if (openRunId.empty()) openRunId = OutboxSender::NewRunId();
  nlohmann::json report = BuildRunReport();
  if (!runOpenedOnService) report["offline"] = true;
  std::optional<int> atStart = ProfsAndPrefs::diamantitosAtRunStart;
  int64_t changed = atStart ? int64_t{ProfsAndPrefs::currentDiamantitos} - *atStart : 0;
  ProfsAndPrefs::diamantitosAtRunStart.reset();
  std::string runId = openRunId;
  openRunId.clear();  // one run, one report
  lastReport = report.dump();
  // Its replay comes after the end-of-run presentation: until then the report waits in the outbox.
  const bool replayToCome = engine::ReplaySession::run() != nullptr;
  reportedRunId = replayToCome ? runId : "";
  OutboxSender::QueueRunEnd(report, runId, changed, replayToCome);
}

// The report carries the run's own replay, so that the service can play the
// run again to it; added once the frame that made the report (and the
// presentation after it) are recorded, before the profile's save makes the
// outbox durable.
void RunEnd::AttachReplay() {
  if (reportedRunId.empty()) return;
  const std::string runId = std::exchange(reportedRunId, "");
  if (!engine::ReplaySession::run()) {
    Outbox::StopAwaiting(runId, Outbox::Kind::runReport);
    return;
  }
  std::string replay = engine::ReplayAsText(engine::ReplaySession::RunBytes());
  // The service takes run reports of up to 256 KB: a run longer than about
  // a quarter of an hour of a tilt that moves every frame (some 19 KB of
  // text a minute; keys and the demo player, some 4 KB) is reported without
  // it, for the statistics but not the board.
  if (replay.size() <= kLargestReplayText) {
    Outbox::SetField(runId, Outbox::Kind::runReport, "replay", replay);
  } else {
    Log("La repetición es demasiado larga para el informe de la partida: " + std::to_string(replay.size()));
    Outbox::StopAwaiting(runId, Outbox::Kind::runReport);
  }
}

void RunEnd::LeftWithoutReplay() {
  if (reportedRunId.empty()) return;
  Outbox::StopAwaiting(std::exchange(reportedRunId, ""), Outbox::Kind::runReport);
  OutboxSender::Flush();
}

ModalWindow* RunEnd::EndlessWindow(const GameModeController* mode) const {
  if (!mode || mode->modeOfGame != GameModeController::GameMode::Endless || !m_hero.m_gameHud) return nullptr;
  engine::GameObject* window = m_hero.m_gameHud->m_modalPointsEndless.get();
  return window ? window->GetComponent<ModalWindow>() : nullptr;
}

void RunEnd::HideCrack() const {
  if (CameraFollow* cf = m_hero.Follow())
    if (cf->filageSpriteLayer) cf->filageSpriteLayer->HideFilage();
}

// The report goes out before the wait, so it carries the height of the death.
engine::Task RunEnd::GoBackToScene(std::string sceneName, float time) {
  SendRunReport();
  if (time > 0) {
    co_await engine::WaitForSeconds{time};
    HideCrack();
  } else {
    co_await engine::NextFrame{};
  }
  AttachReplay();
  Logros::AddRunToTotals();
  Logros::CheckEarned(Logros::Now());
  ProfsAndPrefs::Save();
  OutboxSender::Flush();
  m_hero.StartCoroutine(ShowLevelStats(sceneName, 0));
}

void RunEnd::goToScene(const std::string& sceneName, float timeDelay) {
  m_hero.StartCoroutine(GoBackToScene(sceneName, timeDelay));
}

engine::Task RunEnd::ShowLevelStats(std::string sceneName, float) {
  ProfileSync::UpdatePowerUpsAfterPlayGame();
  // After the balance push, so the service adds a reward to the balance it was just told.
  LogrosSync::Push();
  if (CameraFollow* cf = m_hero.Follow()) cf->UnFollowZupi();
  GameModeController* mode = GameModeController::OnMainCamera();
  float t = mode && mode->modeOfGame == GameModeController::GameMode::Adventure ? 4.f : 3.f;
  if (m_hero.m_gameHud) m_hero.m_gameHud->ShowModalPoints(t);
  // The endless window has its buttons: it leaves when the player says, or after a long idle.
  if (ModalWindow* w = EndlessWindow(mode)) {
    w->ReturnWhenIdle(sceneName);
    co_return;
  }
  co_await engine::WaitForSeconds{t};
  engine::SceneManager::LoadScene(sceneName);
}

}  // namespace zupi

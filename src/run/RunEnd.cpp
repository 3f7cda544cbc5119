#include "run/RunEnd.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "backgrounds/FilageVFX.h"
#include "online/Backend.h"
#include "online/ProfileSync.h"
#include "platform/Engine.h"
#include "platform/replay/ReplaySession.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/GameHUD.h"
#include "run/GameModeController.h"

namespace zupi {

using engine::Time;
using engine::Debug::Log;

namespace {
constexpr size_t kLargestReplayText = 56 * 1024;
}  // namespace

void RunEnd::Start() {
  m_PFgameStartAt = Time::time();
  if (!m_hero.isMenu) OpenRun();
  ProfsAndPrefs::numEnemyesKilledInLevel = 0;
}

void RunEnd::OpenRun() const {
  openRunId.clear();
  Backend::StartRun([](const nlohmann::json& r) { openRunId = r.value("runId", ""); },
                    [](const std::string& e) { Log("StartRun kO: " + e); });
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
  return r;
}

void RunEnd::SendRunReport() const {
  nlohmann::json report = BuildRunReport();
  lastReport = report.dump();
  openRunId.clear();  // one run, one report
  if (engine::ReplaySession::recording())
    m_hero.StartCoroutine(SendWithReplay(std::move(report)));
  else
    Send(report);
}

// The report leaves a frame later, carrying the play's replay up to the end of
// the frame that made it, so that the service can play the run again to it.
engine::Task RunEnd::SendWithReplay(nlohmann::json report) {
  co_await engine::NextFrame{};
  std::string replay = engine::ReplayAsText(engine::ReplaySession::RecordedBytes());
  // The service takes requests of up to 64 KB: a longer play (the replay
  // holds the whole play since start, some 4 KB of text a minute) is
  // reported without it, for the statistics but not the board.
  if (replay.size() <= kLargestReplayText)
    report["replay"] = std::move(replay);
  else
    Log("La repetición es demasiado larga para el informe de la partida: " + std::to_string(replay.size()));
  Send(report);
}

void RunEnd::Send(const nlohmann::json& report) {
  Backend::ExecuteCloudScript(
      "UpdatePartidaData", report,
      [](const nlohmann::json& r) {
        if (auto e = r.find("error"); e != r.end() && !e->is_null())
          Log("UpdatePartidaData kO: " + e->dump());
        else
          Log("UpdatePartidaData OK");
      },
      [](const std::string& e) { Log(e); });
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
  }
  ProfsAndPrefs::Save();
  m_hero.StartCoroutine(ShowLevelStats(sceneName, 0));
}

void RunEnd::goToScene(const std::string& sceneName, float timeDelay) {
  m_hero.StartCoroutine(GoBackToScene(sceneName, timeDelay));
}

engine::Task RunEnd::ShowLevelStats(std::string sceneName, float) {
  ProfileSync::UpdateDiamantitosToValue(ProfsAndPrefs::currentDiamantitos);
  ProfileSync::UpdatePowerUpsAfterPlayGame();
  if (CameraFollow* cf = m_hero.Follow()) cf->UnFollowZupi();
  GameModeController* mode = GameModeController::OnMainCamera();
  float t = mode && mode->modeOfGame == GameModeController::GameMode::Adventure ? 4.f : 3.f;
  if (m_hero.m_gameHud) m_hero.m_gameHud->ShowModalPoints(t);
  co_await engine::WaitForSeconds{t};
  engine::SceneManager::LoadScene(sceneName);
}

}  // namespace zupi

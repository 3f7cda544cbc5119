#include "run/RunEnd.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "backgrounds/FilageVFX.h"
#include "online/Backend.h"
#include "online/ProfileSync.h"
#include "platform/Engine.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/GameHUD.h"
#include "run/GameModeController.h"

namespace zupi {

using engine::Time;
using engine::Debug::Log;

void RunEnd::Start() {
  m_PFgameStartAt = Time::time();
  if (!m_hero.isMenu) OpenRun();
  ProfsAndPrefs::numEnemyesKilledInLevel = 0;
}

void RunEnd::OpenRun() const {
  openRunId.clear();
  bool daily = DailyRun::Active();
  nlohmann::json claim = daily ? DailyRun::Claim() : nlohmann::json();
  Backend::StartRun(
      [daily](const nlohmann::json& r) {
        openRunId = r.value("runId", "");
        if (daily) DailyRun::RunOpened(r.value("daily", ""));
      },
      [](const std::string& e) { Log("StartRun kO: " + e); }, daily ? &claim : nullptr);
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
  return r;
}

void RunEnd::SendRunReport() const {
  nlohmann::json report = BuildRunReport();
  openRunId.clear();  // one run, one report
  Backend::ExecuteCloudScript(
      "UpdatePartidaData", report,
      [daily = report.contains("daily")](const nlohmann::json& r) {
        if (auto e = r.find("error"); e != r.end() && !e->is_null()) {
          Log("UpdatePartidaData kO: " + e->dump());
          return;
        }
        Log("UpdatePartidaData OK");
        const nlohmann::json& result = r.contains("result") && r["result"].is_object() ? r["result"] : r;
        if (daily) DailyRun::ReportAnswered(result.value("daily", ""));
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

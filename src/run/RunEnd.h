// The end of a run: the run report to the backend, the profile saved, the
// currency and stock mirrored, the points window, then the next scene. A
// part of the hero component; its timed sequences run on the hero.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Coroutine.h"

namespace zupi {

class AcelerometerInput;

class RunEnd {
 public:
  explicit RunEnd(AcelerometerInput& hero) : m_hero(hero) {}
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

  void Start();
  engine::Task GoBackToScene(std::string sceneName, float time);
  void goToScene(const std::string& sceneName, float timeDelay);
  engine::Task ShowLevelStats(std::string sceneName, float time);

  // The run report sent at the end of a run (its keys are the backend's contract).
  nlohmann::json BuildRunReport() const;
  static std::string ReportDate(int year, int month, int day);

  float m_PFgameStartAt = 0;
  // The run the service opened for the hero's run, named in its report (one
  // run at a time, and the answer may come after the hero is gone).
  static inline std::string openRunId;
  // The last run report this process built, as JSON text: what a verifier
  // replaying a run reads of it.
  static inline std::string lastReport;

 private:
  void OpenRun() const;
  void SendRunReport() const;
  static engine::Task SendWithReplay(nlohmann::json report);
  static void Send(const nlohmann::json& report);
  void HideCrack() const;

  AcelerometerInput& m_hero;
};

}  // namespace zupi

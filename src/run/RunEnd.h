// The end of a run: the run report and the balance change into the outbox
// with the profile saved, the stock mirrored, the points window, then the next scene. A
// part of the hero component; its timed sequences run on the hero.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Coroutine.h"

namespace zupi {

class AcelerometerInput;
class GameModeController;
class ModalWindow;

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
  // The id of the hero's run, named in its report (one run at a time, and
  // the service's answer may come after the hero is gone), and whether the
  // service said it opened it: a run it never opened is reported as played
  // offline.
  static inline std::string openRunId;
  static inline bool runOpenedOnService = false;
  // The last run report this process built, as JSON text: what a verifier
  // replaying a run reads of it.
  static inline std::string lastReport;
  // The run whose report waits in the outbox for its replay.
  static inline std::string reportedRunId;
  // The run's scene is left before its replay was attached: the report goes without.
  static void LeftWithoutReplay();

 private:
  void OpenRun() const;
  void SendRunReport() const;
  static void AttachReplay();
  void HideCrack() const;
  // The endless points window, when the run is endless and the HUD has one.
  ModalWindow* EndlessWindow(const GameModeController* mode) const;

  AcelerometerInput& m_hero;
};

}  // namespace zupi

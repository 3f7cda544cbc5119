// The backend login: logs the device in, reads the title data that tunes the
// game (version check, daily reset, tuning values), then the player data, and
// pushes the display name. Everything it learns goes into the profile.
//
// ProfileSync makes its working instance when the profile loads, outside any
// scene. An instance placed in a scene also logs in when it starts and asks
// the inventory to download whenever it is enabled. Answers arrive on the
// main thread, each step started from the previous one's answer.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Notice.h"
#include "platform/backend/Connection.h"

namespace zupi {

// The title-data record "InitialUserData"; absent fields read as 0/false/empty.
struct InitialUserData {
  int initialDiamantitos = 0;
  bool showOnLanding = false;
  bool showTutorial = false;
  std::string minVersion;
  bool ads_FirstDayDead = false;
  bool ads_After5Plays = false;
  bool ads_Adventure = false;
  int sky_BeginNightMeters = 0;
  int sky_EndNightMeters = 0;
  int min_DiamantitosTimeBetween = 0;
  int max_DiamantitosTimeBetween = 0;
  int min_EnemiesProb = 0;
  int max_EnemiesProb = 0;

  // False when the text is no JSON record.
  static bool Parse(const std::string& text, InitialUserData& out);
};

class BackendLogin : public engine::Component {
  ZUPI_COMPONENT(BackendLogin)
 public:
  static void Fields(engine::FieldList&) {}

  void Start() override;
  void OnEnable() override;

  void Login();
  // playerName <- validName, then as SubmitName().
  void SubmitName(const std::string& validName);
  // Sets the player's display name to playerName without surrounding blanks.
  void SubmitName();

  // Raised when the installed version is older than the backend demands.
  static inline engine::Notice UpdateNeeded;

  // The answers, public so that tests can feed them directly.
  void OnLoginSuccess(const nlohmann::json& answer);
  void OnLoginFailure(const engine::backend::Answer& error);
  void OnTitleData(const nlohmann::json& answer);

  // The version check. Compares the pieces of both texts position by
  // position, leaving out the last common one; the first compared position
  // that differs decides. Returns none when a piece is not an integer.
  static std::optional<bool> IsOlderThanMinimum(const std::string& installed, const std::string& minimum);
  // The installed version (a build setting; tests may override it).
  static std::string InstalledVersion();
  static inline std::optional<std::string> installedVersionOverride;

  // Picks a tuning pair from the record: taken when 0 < first < second,
  // otherwise the fallbacks.
  static std::pair<int, int> TuningPair(int first, int second, int fallbackFirst, int fallbackSecond);

  // The profile's tuning values from a record (each pair through TuningPair).
  static void ApplyTuning(const InitialUserData& d);
  // The tuning of the last title data received (TitleDataCache), applied
  // when a login starts.
  static void ApplyRememberedTuning();
};

}  // namespace zupi

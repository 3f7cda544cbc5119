/*
 * Plays a replay headless through the engine and returns the outcome left in LastRunOutcome.
 * SimulateReplay checks the replay, clears that shared outcome and the session's static state,
 * plays, and clears the state again. Everything here works on process-wide statics, so calls must
 * not overlap.
 */
#include "autoplay/ReplaySimulation.h"

#include <nlohmann/json.hpp>

#include "ads/RewardedAdsModule.h"
#include "hero/RunScore.h"
#include "level/PlatformLogic.h"
#include "online/BackendInventory.h"
#include "online/ProfileSync.h"
#include "platform/App.h"
#include "platform/ads/AdNetwork.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/RecordRibbon.h"
#include "run/RunEnd.h"

namespace zupi {

// Missing keys read as zero. Deaths are stored as an array and only their number is kept: three
// entries give 3, and anything but an array gives 0.
RunOutcome RunOutcome::From(const nlohmann::json& o) {
  RunOutcome r;
  r.points = o.value("points", 0);
  r.maxY = o.value("maxY", 0.f);
  r.seconds = o.value("seconds", 0.0);
  r.frames = o.value("frames", uint64_t{0});
  r.landings = o.value("landings", 0);
  r.deaths = o.contains("deaths") && o["deaths"].is_array() ? static_cast<int>(o["deaths"].size()) : 0;
  return r;
}

void ForgetTheSession() {
  ProfsAndPrefs::ResetToStartValues();
  BackendInventory::ResetToStartValues();
  ProfileSync::m_backendLogin.reset();
  RewardedAdsModule::poppedUpThisSession = false;
  RecordRibbon::RememberBestAtRunStart(-1);
  RunEnd::openRunId.clear();
  RunEnd::reportedRunId.clear();
  RunScore::Start();
  AcelerometerInput::deathLog.clear();
  AcelerometerInput::totalShots = 0;
  PlatformLogic::totalLandings = 0;
  PlatformLogic::totalReturnedToPool = 0;
  engine::AdNetwork::Reset();
}

RunOutcome& LastRunOutcome() {
  static RunOutcome last;
  return last;
}

std::optional<RunOutcome> SimulateReplay(const engine::Replay& replay, const ReplaySimulationOptions& options,
                                         std::string& error) {
  // Refused before any shared state is touched.
  if (std::string why = engine::Replay::WhyNotPlayable(replay); !why.empty()) {
    error = "this replay cannot be played: " + why;
    return std::nullopt;
  }
  engine::CommandLine cl;
  cl.headless = true;
  cl.assetsDir = options.assetsDir;
  cl.quiet = options.quiet;
  cl.simulate = true;
  // Emptied first, so a play that sets no outcome cannot return the one before it.
  LastRunOutcome() = {};
  ForgetTheSession();
  const int rc = engine::PlayReplay(cl, replay);
  // Cleared on failure too, before the exit code is looked at, so the next play in this process
  // starts without this one's tallies.
  ForgetTheSession();
  // 1 is a play that ran but parted from its recorded outcome: still an answer.
  if (rc != 0 && rc != 1) {
    error = "the replay's play did not start (exit code " + std::to_string(rc) + ")";
    return std::nullopt;
  }
  return LastRunOutcome();
}

}  // namespace zupi

// The executable's game-side tools: --autoplay adds the demo player,
// --trace-hash the per-frame hashes, and --summary writes what happened in
// the run as JSON at exit.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "autoplay/AutoPlayer.h"
#include "autoplay/FrameTrace.h"
#include "autoplay/ReplayKeeper.h"
#include "autoplay/ReplayStart.h"
#include "autoplay/RunOutcome.h"
#include "autoplay/RunRecorder.h"
#include "level/PlatformLogic.h"
#include "online/ProfileSync.h"
#include "platform/AppHooks.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/backend/Connection.h"
#include "platform/replay/ReplaySession.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"

namespace zupi {
namespace {

// Watches the run from outside: the hero's apex and score, every scene load.
// The score is read for as long as the run's hero is there, dead or not:
// what is scored in the frame he dies counts, as it does in the profile the
// run saves (a dead hero is kinematic, so nothing lands on him later).
class RunWatcher : public engine::EngineSystem {
 public:
  // With no hero in the scene both tallies keep their last values, so a run's figures outlive its
  // scene. The height is a running maximum while the points are overwritten each frame: a hero
  // reading 80 after one of 120 leaves maxY at 120, but a lower score replaces a higher one.
  void Render() override {
    if (engine::GameObject* hero = engine::FindWithTag("Player"))
      if (auto* h = hero->GetComponent<AcelerometerInput>()) {
        maxY = std::max(maxY, h->maxY);
        points = ProfsAndPrefs::currentPoints;
      }
  }
  void SceneLoaded(const std::string& scene) override {
    sceneChanges.push_back({{"scene", scene}, {"at", engine::Time::state().unscaledTime}});
  }
  // Low enough that a hero's first reading replaces it; a play in which no hero is found reports
  // this number as its maxY.
  float maxY = -1e8f;
  int points = 0;
  nlohmann::json sceneChanges = nlohmann::json::array();  // every scene load, with its time of play
};

// A null tells an inventory that is not set from an empty one, which gives an empty object. The
// same goes for RemainingUses, where null is an absent count, not zero.
nlohmann::json Inventory() {
  if (!ProfsAndPrefs::m_inventory) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [id, item] : *ProfsAndPrefs::m_inventory)
    out[id] = {{"ItemInstanceId", item.ItemInstanceId},
               {"ItemClass", item.ItemClass},
               {"RemainingUses", item.RemainingUses ? nlohmann::json(*item.RemainingUses) : nlohmann::json(nullptr)}};
  return out;
}

// Ids alone, in the map's own order: null when there is no catalogue, an empty array when it has
// no items.
nlohmann::json Catalog() {
  if (!ProfsAndPrefs::m_shopCatalog) return nullptr;
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [id, item] : *ProfsAndPrefs::m_shopCatalog) out.push_back(id);
  return out;
}

// Takes the static profile as it stands at the call. Optional members become null when unset,
// levels become [world, level, stars] triples, and the login and the selected skin are cut down to
// a marker and an item id.
nlohmann::json ProfileJson() {
  using P = ProfsAndPrefs;
  nlohmann::json levels = nlohmann::json::array();
  for (const auto& e : P::unblockedWorldLevels) levels.push_back({e.world, e.level, e.stars});
  return {{"isFirstPlayOfTheDay", P::isFirstPlayOfTheDay},
          {"numPlaysToday", P::numPlaysToday},
          {"maxPoints", P::maxPoints},
          {"currentPoints", P::currentPoints},
          {"musicOn", P::musicOn},
          {"soundFxOn", P::soundFxOn},
          {"improvedFire", P::improvedFire},
          {"playerSpeed", P::playerSpeed},
          {"adventureModeOn", P::adventureModeOn},
          {"playerName", P::playerName ? nlohmann::json(*P::playerName) : nlohmann::json(nullptr)},
          {"currentDiamantitos", P::currentDiamantitos},
          {"numItemsBones", P::numItemsBones},
          {"numItemsBeans", P::numItemsBeans},
          {"numItemsChocolat", P::numItemsChocolat},
          {"numItemsBubble", P::numItemsBubble},
          {"unblockedWorldLevels", levels},
          {"hats", P::hats},
          {"dateTimeFirstRunVersion", P::dateTimeFirstRunVersion},
          {"pointsInLevel", P::pointsInLevel},
          {"timeInLevel", P::timeInLevel},
          {"humanTimeInLevel", P::humanTimeInLevel},
          {"maxHeightInLevel", P::maxHeightInLevel},
          {"humanMaxHeightInLevel", P::humanMaxHeightInLevel},
          {"numItemsCollectedInLevel", P::numItemsCollectedInLevel},
          {"numEnemyesKilledInLevel", P::numEnemyesKilledInLevel},
          {"numDiamonsCollectedInLevel", P::numDiamonsCollectedInLevel},
          {"m_isLoginOk", P::m_isLoginOk},
          {"numEndlessPlayedInSession", P::numEndlessPlayedInSession},
          {"lastEndlessWorldPlayed", P::lastEndlessWorldPlayed},
          {"m_canContinueByAds", P::m_canContinueByAds},
          {"sky_BeginNightMeters", P::sky_BeginNightMeters},
          {"sky_EndNightMeters", P::sky_EndNightMeters},
          {"min_DiamantitosTimeBetween", P::min_DiamantitosTimeBetween},
          {"max_DiamantitosTimeBetween", P::max_DiamantitosTimeBetween},
          {"min_EnemiesProb", P::min_EnemiesProb},
          {"max_EnemiesProb", P::max_EnemiesProb},
          {"attemptingToLogin", P::attemptingToLogin},
          {"m_backendLogin", ProfileSync::m_backendLogin ? nlohmann::json("login") : nlohmann::json(nullptr)},
          {"LoginBackendId", P::LoginBackendId},
          {"playerId", P::playerId ? nlohmann::json(*P::playerId) : nlohmann::json(nullptr)},
          {"lastPlayedDate", P::lastPlayedDate},
          {"adUnitId", P::adUnitId ? nlohmann::json(*P::adUnitId) : nlohmann::json(nullptr)},
          {"androidAdUnitId", P::androidAdUnitId},
          {"iOsAdUnitId", P::iOsAdUnitId},
          {"androidGameId", P::androidGameId},
          {"iOsGameId", P::iOsGameId},
          {"pfDailyRewardPlacementId", P::pfDailyRewardPlacementId},
          {"pfDailyRewardId", P::pfDailyRewardId},
          {"m_inventory", Inventory()},
          {"m_shopCatalog", Catalog()},
          {"skinSelected", P::skinSelected ? nlohmann::json(P::skinSelected->ItemId) : nlohmann::json(nullptr)}};
}

// Built afresh on each call from the engine, the frame statistics and process-wide state, for both
// the summary hook and the summary file. The figures it shares with RunOutcomeNow are read from
// the same places, so the two agree when taken at the same frame.
nlohmann::json Summary(engine::Engine& e, const engine::CommandLine& cl, const engine::FrameStats& s) {
  RunWatcher* w = e.GetSystem<RunWatcher>();
  nlohmann::json out;
  out["scene"] = cl.scene;
  out["seed"] = engine::Random::lastSeed();
  out["seconds"] = engine::Time::timeAsDouble();
  out["frames"] = s.frames;
  // Without a watcher the height is 0 and the points come from the profile's current score.
  out["maxY"] = w ? w->maxY : 0.f;
  out["points"] = w ? w->points : ProfsAndPrefs::currentPoints;
  out["landings"] = PlatformLogic::totalLandings;
  out["deaths"] = AcelerometerInput::deathLog;
  out["scenesLoaded"] = engine::SceneManager::LoadedHistory();
  out["sceneChanges"] = w ? w->sceneChanges : nlohmann::json::array();
  // Each phase is cut down to its median, 99th percentile and maximum, so that a rare slow frame
  // shows beside the usual cost.
  auto times = [](const engine::FrameTimes& t) {
    return nlohmann::json{{"median", t.Percentile(0.5f)}, {"p99", t.Percentile(0.99f)}, {"max", t.max()}};
  };
  out["frameMs"] = {{"update", times(s.update)}, {"render", times(s.render)}, {"backendWait", times(s.backendWait)}};
  out["sceneLoadFrames"] = nlohmann::json::array();
  for (const auto& c : s.sceneChanges)
    out["sceneLoadFrames"].push_back({{"scene", c.scene},
                                      {"at", c.at},
                                      {"loadMs", c.loadMs},
                                      {"firstMs", c.firstMs},
                                      {"worstAfterMs", c.worstAfterMs}});
  out["liveObjects"] = e.world().liveObjectCount();
  out["profile"] = ProfileJson();
  return out;
}

// Where the play's replays are kept: beside the store, when it is on disk.
std::string ReplayFolder(engine::Engine& e) {
  // An empty result means no folder, and StartReplay then adds no keeper. A store at
  // data/store.json gives data/replays.
  if (!e.store().persistent()) return "";
  return (std::filesystem::path(e.store().path()).parent_path() / "replays").string();
}

// Real time for the in-process service to answer a login and what follows it.
constexpr double kLoginWait = 5.0;

// A replay starts from its own profile; a recording notes the one it starts from.
void StartReplay(engine::Engine& e) {
  const engine::Replay* playing = engine::ReplaySession::playing();
  engine::Replay* recording = engine::ReplaySession::recording();
  if (!playing && !recording) return;
  // A null name is taken as a profile not loaded yet. The load has to come before the start state
  // is applied, or it could go over the replay's values, and before a recording notes its own.
  if (!ProfsAndPrefs::playerName) ProfsAndPrefs::Load();
  // A run's replay starts logged in, as the run did: the login the load
  // started (and the inventory, balance and tuning it reads) is answered
  // before the start state goes over what it brought.
  if (playing && playing->midSession) engine::backend::Connection::Drain(kLoginWait);
  std::string error;
  // A start state that cannot be applied ends the play with the reason in the log, since from
  // another state the same input need not lead to the recorded outcome.
  if (playing && !ApplyReplayStartState(playing->startState, error)) {
    engine::Debug::LogError("La repetición no se puede reproducir: " + error);
    e.Quit();
  }
  if (!recording) return;
  // Noted after a replay's state has been applied, so that a play both replayed and recorded keeps
  // the state it really starts from.
  recording->startState = ReplayStartState();
  e.AddSystem<RunRecorder>();
  if (const std::string folder = ReplayFolder(e); !folder.empty()) e.AddSystem<ReplayKeeper>(folder);
}

// The replay's outcome is what the recorded play came to; a played one must come to the same.
bool FinishReplay(const engine::FrameStats& s) {
  // Both sides of the comparison below go through JSON and RunOutcome::From, so they have had the
  // same conversions. LastRunOutcome is set even when nothing is being recorded or replayed.
  const nlohmann::json outcome = RunOutcomeNow(s.frames);
  LastRunOutcome() = RunOutcome::From(outcome);
  if (engine::Replay* recording = engine::ReplaySession::recording()) recording->outcome = outcome.dump();
  const engine::Replay* playing = engine::ReplaySession::playing();
  // A play stopped early (--seconds) has nothing to compare.
  if (!playing || playing->outcome.empty() || engine::ReplaySession::framesPlayed() < playing->frames.size())
    return true;
  // With exceptions off, text that does not parse gives a discarded value, which is not an object
  // and so counts as a departure instead of throwing.
  const nlohmann::json recorded = nlohmann::json::parse(playing->outcome, nullptr, false);
  // The defaulted comparison is exact for every field, floats included: 3600 frames against 3601,
  // or a last-bit difference in maxY, is a departure.
  if (recorded.is_object() && RunOutcome::From(recorded) == LastRunOutcome()) return true;
  engine::Debug::LogError("La repetición se apartó de la partida grabada: " + recorded.dump() + " / " + outcome.dump());
  return false;
}

// Initialising this constant runs the lambda, which is how the hooks get registered without a call
// from elsewhere; its value carries nothing.
const bool registered = [] {
  engine::AppHooks::OnStart([](engine::Engine& e, const engine::CommandLine& cl) {
    // The process-wide tallies count from this run (a test may run several).
    AcelerometerInput::deathLog.clear();
    // Cleared ahead of StartReplay, so that the reset cannot undo anything a replay's start state
    // puts in place.
    PlatformLogic::totalLandings = 0;
    // In place before StartReplay, because ResumeRunWatcher silently does nothing when there is no
    // watcher to resume.
    e.AddSystem<RunWatcher>();
    if (cl.autoplay) {
      AutoPlayer::Options o;
      o.useKeys = cl.autoplayKeys;
      o.watchContinueVideo = cl.autoplayWatchesVideo;
      o.leaveContinueOffer = cl.autoplayLeavesOffer;
      e.AddSystem<AutoPlayer>(o);
    }
    if (!cl.traceHashFile.empty()) e.AddSystem<FrameTrace>(cl.traceHashFile);
    StartReplay(e);
  });
  engine::AppHooks::OnExit(
      [](engine::Engine&, const engine::CommandLine&, const engine::FrameStats& s) { return FinishReplay(s); });
  engine::AppHooks::OnExit([](engine::Engine& e, const engine::CommandLine& cl, const engine::FrameStats&) {
    FrameTrace* trace = e.GetSystem<FrameTrace>();
    // Success is either no trace asked for or one that finished; the null test has to come first.
    if (!trace || trace->Finish()) return true;
    engine::Debug::LogError("Cannot write the frame hashes to " + cl.traceHashFile);
    return false;
  });
  engine::AppHooks::SetSummary([](engine::Engine& e, const engine::CommandLine& cl, const engine::FrameStats& s) {
    return Summary(e, cl, s).dump(2);
  });
  engine::AppHooks::OnExit([](engine::Engine& e, const engine::CommandLine& cl, const engine::FrameStats& s) {
    if (cl.summaryFile.empty()) return true;
    const nlohmann::json out = Summary(e, cl, s);
    std::ofstream f(cl.summaryFile);
    f << out.dump(2) << "\n";
    // Closed before the test, since closing flushes what is still buffered; a failed write, like a
    // failed open, then shows in the stream's state.
    f.close();
    if (f) return true;
    engine::Debug::LogError("Cannot write the summary to " + cl.summaryFile);
    return false;
  });
  return true;
}();

}  // namespace

// An empty object stands for no engine or no watcher; ResumeRunWatcher knows it by the missing
// maxY and leaves the tallies alone.
nlohmann::json RunWatcherState() {
  engine::Engine* e = engine::Engine::Current();
  RunWatcher* w = e ? e->GetSystem<RunWatcher>() : nullptr;
  return w ? nlohmann::json{{"maxY", w->maxY}, {"points", w->points}} : nlohmann::json::object();
}

// The carried tallies become the starting point: after a resume at maxY 120, a hero at 80 leaves
// the height at 120, while Render replaces the points with the current score as soon as it finds a
// hero. A state that has maxY must have points too, since at() throws on a missing key.
void ResumeRunWatcher(const nlohmann::json& state) {
  engine::Engine* e = engine::Engine::Current();
  RunWatcher* w = e ? e->GetSystem<RunWatcher>() : nullptr;
  if (!w || !state.contains("maxY")) return;
  w->maxY = state.at("maxY").get<float>();
  w->points = state.at("points").get<int>();
}

// Can be asked in the middle of a play as well as at its end, since it reads the running tallies
// and changes none. The caller gives the frame count, the one figure not held by the watcher, the
// clock or the static tallies.
nlohmann::json RunOutcomeNow(uint64_t frames) {
  engine::Engine* e = engine::Engine::Current();
  RunWatcher* w = e ? e->GetSystem<RunWatcher>() : nullptr;
  return {{"points", w ? w->points : ProfsAndPrefs::currentPoints},
          {"maxY", w ? w->maxY : 0.f},
          {"seconds", engine::Time::timeAsDouble()},
          {"frames", frames},
          {"landings", PlatformLogic::totalLandings},
          {"deaths", AcelerometerInput::deathLog}};
}

}  // namespace zupi

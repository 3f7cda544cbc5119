/*
 * Turns each run that ends into a replay file and reads those files back for the screens that show
 * them. SceneLoaded notes which run scene was left, the next BeginFrame hands it to KeepRun, and
 * that writes the run's file, then updates the best one and trims the old ones. Between frames
 * only the two scene names are held: List, KeepBest and KeepGhostTrack read what is kept from disk
 * on every call. Failed writes are logged and play goes on.
 */
#include "autoplay/ReplayKeeper.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "autoplay/RunOutcome.h"
#include "autoplay/RunRecorder.h"
#include "platform/Engine.h"
#include "platform/replay/ReplaySession.h"
#include "platform/replay/ReplayWindow.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace fs = std::filesystem;
namespace {

// Neither name starts with "run-", so DropOldest never counts or removes these two files.
constexpr const char* kBest = "best.zrp";
constexpr const char* kWatching = "watching.zrp";

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Nothing for a file that does not load or whose outcome is not a JSON object. Parsing is told not
// to throw, so broken text gives a discarded value that fails the is_object test. Absent keys take
// the defaults given here; KeepRun writes no runFrom, so its replays start at frame 0.
std::optional<ReplayKeeper::Entry> ReadEntry(const fs::path& file) {
  engine::Replay r;
  std::string error;
  if (!engine::LoadReplay(file.string(), r, error)) return std::nullopt;
  const nlohmann::json o = nlohmann::json::parse(r.outcome, nullptr, false);
  if (!o.is_object()) return std::nullopt;
  ReplayKeeper::Entry e;
  e.file = file.string();
  e.points = o.value("points", 0);
  e.scene = o.value("runScene", r.scene);
  e.savedAt = o.value("savedAt", int64_t{0});
  e.runFrom = o.value("runFrom", uint64_t{0});
  e.best = file.filename() == kBest;
  return e;
}

}  // namespace

ReplayKeeper* ReplayKeeper::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetSystem<ReplayKeeper>() : nullptr;
}

void ReplayKeeper::BeginFrame() {
  if (leftScene_.empty()) return;
  KeepRun(leftScene_);
  leftScene_.clear();
}

// The frame a run's scene is left in belongs to its replay, so the run is kept
// at the start of the next one, when that frame is recorded and the clocks
// still show its end.
void ReplayKeeper::SceneLoaded(const std::string& scene) {
  // The old name must be read before it is replaced. Restarting a world sets leftScene_ to that
  // world and runScene_ to it again, so the old run is kept while the new one counts as being
  // played. A load from a scene without a run leaves leftScene_ as it was.
  if (!runScene_.empty()) leftScene_ = runScene_;
  runScene_ = IsRunScene() ? scene : "";
}

// The run's replay as it ended, its outcome being what a replay of it will come to.
void ReplayKeeper::KeepRun(const std::string& runScene) {
  engine::Replay* header = engine::ReplaySession::endedRun();
  if (!header) return;
  nlohmann::json outcome = RunOutcomeNow(engine::ReplaySession::endedRunFrames());
  outcome["runScene"] = runScene;
  outcome["savedAt"] = Now();
  // Set on the session's own header before EndedRunBytes is called below, so that the outcome is
  // part of the bytes written.
  header->outcome = outcome.dump();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string bytes = engine::ReplaySession::EndedRunBytes();
  // The recorded frame count tells apart runs kept within the same second.
  const std::string file = (fs::path(folder_) / ("run-" + std::to_string(Now()) + "-" +
                                                 std::to_string(engine::ReplaySession::framesRecorded()) + ".zrp"))
                               .string();
  std::string error;
  if (!engine::WriteReplayFile(bytes, file, error)) {
    engine::Debug::LogWarning("No se pudo guardar la repetición: " + error);
    // Leaving here keeps the older runs: none is dropped for a run that was not written.
    return;
  }
  KeepBest(bytes, ProfsAndPrefs::currentPoints);
  DropOldest();
}

void ReplayKeeper::KeepBest(const std::string& bytes, int points) {
  const fs::path best = fs::path(folder_) / kBest;
  // A tie keeps the earlier replay: with 120 kept, another 120 returns here and 121 replaces it. A
  // best file that is absent or unreadable counts as none and is written anew.
  if (auto e = ReadEntry(best); e && e->points >= points) return;
  std::string error;
  if (!engine::WriteReplayFile(bytes, best.string(), error))
    engine::Debug::LogWarning("No se pudo guardar la mejor repetición: " + error);
}

std::string ReplayKeeper::GhostFile(const std::string& scene) const {
  return (fs::path(folder_) / ("ghost-" + scene + ".zgt")).string();
}

void ReplayKeeper::KeepGhostTrack(const std::string& scene, const GhostTrack& track) const {
  const std::string file = GhostFile(scene);
  // The same rule as KeepBest: equal points keep the track already there, and one that does not
  // load gives way to the new one.
  if (GhostTrack kept; kept.Load(file) && kept.points >= track.points) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (!track.Save(file)) engine::Debug::LogWarning("No se pudo guardar el fantasma: " + file);
}

void ReplayKeeper::DropOldest() const {
  std::vector<fs::path> runs;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(folder_, ec))
    if (f.path().filename().string().rfind("run-", 0) == 0 && f.path().extension() == ".zrp") runs.push_back(f.path());
  // Directory order is unspecified, so the files are sorted newest first, with the path deciding
  // between equal times. With 12 runs and kKept at 10, the loop below removes indexes 10 and 11.
  std::sort(runs.begin(), runs.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) > fs::last_write_time(b) ||
           (fs::last_write_time(a) == fs::last_write_time(b) && a > b);
  });
  for (size_t i = kKept; i < runs.size(); ++i) fs::remove(runs[i], ec);
}

std::vector<ReplayKeeper::Entry> ReplayKeeper::List() const {
  std::vector<Entry> out;
  std::error_code ec;
  // The copy made for watching is left out. A best run that is still among the recent ones is
  // listed twice, once from each file.
  for (const auto& f : fs::directory_iterator(folder_, ec))
    if (f.path().extension() == ".zrp" && f.path().filename() != kWatching)
      if (auto e = ReadEntry(f.path())) out.push_back(*e);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.best != b.best ? a.best : a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.file > b.file;
  });
  return out;
}

bool ReplayKeeper::WatchCurrentRun(std::string& error) {
  if (runScene_.empty() || !engine::ReplaySession::run()) {
    error = "no run is being played";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Still going: it plays without being held to an outcome.
  const std::string file = (fs::path(folder_) / kWatching).string();
  // The window opens only if the write succeeded, and `error` then comes from whichever step
  // failed.
  return engine::WriteReplayFile(engine::ReplaySession::RunBytes(), file, error) &&
         engine::ReplayWindow::Open(file, 0, error);
}

bool ReplayKeeper::Watch(const Entry& entry, std::string& error) {
  return engine::ReplayWindow::Open(entry.file, entry.runFrom, error);
}

}  // namespace zupi

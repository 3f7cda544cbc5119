// Keeps the replays of a player's runs in the data folder ("replays/"): the
// last kKept runs and the best one ("best.zrp"), and per world the hero's
// track in its best endless run ("ghost-<scene>.zgt", for RunGhost). A run's
// replay is the run's own (RunRecorder): from its scene's first frame to the
// one that left it, with where the play stood as it began, so it plays back
// exactly on its own, whatever came before it in the session.
//
// One system per engine, added when the play is recorded; it saves when a
// run's scene is left and answers the screens that list and show replays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/GhostTrack.h"
#include "platform/EngineSystem.h"

namespace zupi {

class ReplayKeeper : public engine::EngineSystem {
 public:
  static constexpr size_t kKept = 10;

  explicit ReplayKeeper(std::string folder) : folder_(std::move(folder)) {}
  void BeginFrame() override;
  void SceneLoaded(const std::string& scene) override;

  struct Entry {
    std::string file;
    int points = 0;
    std::string scene;     // the run's
    int64_t savedAt = 0;   // seconds since 1970
    uint64_t runFrom = 0;  // the run's first frame (0 but in replays of whole plays)
    bool best = false;
  };
  // The kept replays, the best first, then newest first.
  std::vector<Entry> List() const;
  // Shows the run being played (or just ended) from its first frame in a window of its own.
  bool WatchCurrentRun(std::string& error);
  // Shows a kept replay from its run's first frame.
  static bool Watch(const Entry& entry, std::string& error);

  // Where the track of the best endless run in `scene` is kept.
  std::string GhostFile(const std::string& scene) const;
  // Keeps `track` as the world's best unless the kept one has at least its points.
  void KeepGhostTrack(const std::string& scene, const GhostTrack& track) const;

  // The keeper of the current engine, if the play is recorded.
  static ReplayKeeper* Current();
  const std::string& folder() const { return folder_; }

 private:
  void KeepRun(const std::string& runScene);
  void KeepBest(const std::string& bytes, int points);
  void DropOldest() const;

  std::string folder_;
  std::string runScene_;  // empty while no run is being played
  // A run left in the last frame, kept once that frame is recorded.
  std::string leftScene_;
};

}  // namespace zupi

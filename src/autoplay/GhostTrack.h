// GhostTrack: where the hero was during a run, one sample every kStep seconds
// of the run's game time, for the ghost that climbs beside the next run in
// the same world. Kept small on disk: positions in centimetres, each sample
// as the zigzag varint of its difference to the one before (a 2-minute run is
// a few kilobytes), behind a magic word and the run's points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace zupi {

class GhostTrack {
 public:
  static constexpr float kStep = 0.1f;

  // Adds where the hero is at `seconds` into the run, if a sample is due.
  void Record(float seconds, engine::Vector2 at);
  // Where the hero was at `seconds`, between the samples either side; the
  // last sample once the track is over.
  engine::Vector2 At(float seconds) const;
  // True once `seconds` is past the last sample (the run ended there).
  bool Over(float seconds) const;
  float HighestY() const;
  bool empty() const { return samples_.empty(); }
  size_t size() const { return samples_.size(); }

  int points = 0;

  std::string Encode() const;
  // False (and the track left empty) for bytes that are not a whole track.
  bool Decode(const std::string& bytes);
  bool Save(const std::string& file) const;
  bool Load(const std::string& file);

 private:
  struct Cm {
    int32_t x = 0, y = 0;
  };
  std::vector<Cm> samples_;
};

}  // namespace zupi

// A recorded stretch of play: where it starts (the build, the scene, the
// seed, the screen, the game's own start state) and every frame after that
// (its real delta and its input). Played back on the same build, frame for
// frame, it is the same play: the simulation depends on nothing else (no
// wall clock, no thread timing; see ARCHITECTURE.md, "Replays").
//
// The file ("ZRP", one format byte) is small on purpose, so it can travel
// with a run report: numbers are varints, floats are the difference of their
// bits to the frame before, and runs of frames that repeat the one before
// (same delta, same tilt, no events) are one count. A checksum closes it, so
// a damaged file is refused rather than played wrongly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/input/FrameInput.h"

namespace engine {

struct ReplayFrame {
  float dt = 0;  // the frame's real delta, seconds
  FrameInput input;
  bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
  std::string version;        // the build that recorded it (ZUPI_APP_VERSION)
  std::string scene;          // the first scene of the play
  uint32_t seed = 0;          // forced for every InitState, as --seed does,
  bool seedsDerived = false;  // or the base of the seeds each InitState derives (Random::DeriveSeeds)
  int screenWidth = 540;
  int screenHeight = 960;
  std::string adSettings;  // the house ad network's (--ads), which time the continue's video
  // A play that starts inside a session (a run's own replay) rather than at
  // a process's start: where the clocks, the random sequence and the ad
  // network stood as its scene came in. A fresh process is put there before
  // the scene loads, so the run plays as it did after whatever came before.
  bool midSession = false;
  TimeState clocks;
  Random::Place random;
  std::string adState;
  // The game's own parts, as JSON text: the profile that shapes the play,
  // and what the play came to (points, height, frames...) once it ended.
  std::string startState;
  std::string outcome;
  std::vector<ReplayFrame> frames;

  double Seconds() const;
  bool operator==(const Replay&) const = default;

  // The build this one is (what a new recording says).
  static const char* CurrentVersion();
  // Why this build cannot play `r` ("" when it can).
  static std::string WhyNotPlayable(const Replay& r);
};

// Codes frames as they come, so a recording holds a few kilobytes a minute
// rather than every frame; the header (filled in meanwhile) is written with
// the bytes.
class ReplayWriter {
 public:
  void Add(const ReplayFrame& f);
  size_t frameCount() const { return count_; }
  // The whole file: `header` (its frames ignored) and the frames added so far.
  std::string Bytes(const Replay& header) const;

 private:
  std::string frames_;
  size_t count_ = 0;
  uint64_t run_ = 0;  // frames repeating the last coded one, not yet written
  float lastDt_ = 0;
  float lastTilt_ = 0;
};

std::string EncodeReplay(const Replay& r);
// False with a reason when the bytes are not a whole replay file.
bool DecodeReplay(const std::string& bytes, Replay& out, std::string& error);

bool SaveReplay(const Replay& r, const std::string& file, std::string& error);
// Writes a coded replay aside and renames it, so a reader never sees half of one.
bool WriteReplayFile(const std::string& bytes, const std::string& file, std::string& error);
bool LoadReplay(const std::string& file, Replay& out, std::string& error);
// A replay file as text for a JSON field (base64), as a run report carries it.
std::string ReplayAsText(const std::string& bytes);

}  // namespace engine

// The zupi executable's command line, parsed once at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  bool headless = false;
  std::string scene = "MainMenu";
  std::optional<double> seconds;
  std::optional<uint32_t> seed;
  std::string logFile;
  bool quiet = false;  // no log on stderr
  // Not an option: a replay played by the simulation alone (PlayReplay), with
  // no window, renderer, sound or service.
  bool simulate = false;
  std::string dataDir;
  std::string assetsDir;
  bool dumpStore = false;
  std::string exportAudioDir;
  std::string inputScript;
  std::vector<std::pair<std::string, double>> screenshots;  // file, game time
  std::string summaryFile;
  bool autoplay = false;
  bool autoplayKeys = false;          // the demo player steers with the arrow keys, not the tilt
  bool autoplayWatchesVideo = false;  // the demo player takes the continue offer's video instead of declining
  bool autoplayLeavesOffer = false;   // the demo player leaves the continue offer to the script or the player
  std::string recordFile;             // write the replay of the play here at exit
  std::string replayFile;             // play this replay instead of a player
  uint64_t replayFrom = 0;            // in a window, play the replay's frames before this one undrawn
  std::string traceHashFile;          // one line of hashes of the run's state per frame
  bool drawAll = false;               // headless: draw every frame (benchmarks)
  bool realtime = false;              // headless: pace frames to the wall clock
  std::string adSettings;             // the house ad network's settings (HouseAdSettings::Parse)
  std::string backendUrl;
  bool help = false;
  std::string error;  // non-empty when the line could not be parsed

  static CommandLine Parse(int argc, char** argv);
  static const char* Usage();
};

}  // namespace engine

// How fast the replay simulation (SimulateReplay, what a verifier links)
// plays a run: seconds of play per second of the machine, on the calling
// thread. Records a demo run first unless given a replay, then simulates it
// ROUNDS times and checks every answer against the recorded outcome.
// Usage: bench_replay [--replay FILE] [--seconds S (120)] [--seed N (5)]
//                     [--scene NAME (ForestLevelAutoGenerator)] [--rounds N (5)]
// Pin it to one core to read "times real time on one core": taskset -c 3 ...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/ReplaySimulation.h"
#include "platform/App.h"
#include "platform/replay/Replay.h"

namespace {

struct Settings {
  std::string replayFile;
  std::string scene = "ForestLevelAutoGenerator";
  double seconds = 120;
  uint32_t seed = 5;
  int rounds = 5;
};

Settings Parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--replay") s.replayFile = v;
    if (a == "--scene") s.scene = v;
    if (a == "--seconds") s.seconds = std::atof(v.c_str());
    if (a == "--seed") s.seed = static_cast<uint32_t>(std::atoll(v.c_str()));
    if (a == "--rounds") s.rounds = std::max(1, std::atoi(v.c_str()));
  }
  return s;
}

// A demo run recorded as the executable does with --autoplay --record.
std::string RecordDemo(const Settings& s, const std::string& dir) {
  engine::CommandLine cl;
  cl.headless = true;
  cl.quiet = true;
  cl.scene = s.scene;
  cl.seconds = s.seconds;
  cl.seed = s.seed;
  cl.autoplay = true;
  cl.dataDir = dir;
  cl.recordFile = dir + "/demo.zrp";
  return engine::RunApp(cl) == 0 ? cl.recordFile : "";
}

}  // namespace

int main(int argc, char** argv) {
  Settings s = Parse(argc, argv);
  std::string dir = (std::filesystem::temp_directory_path() / "zupi-replay-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  if (s.replayFile.empty()) s.replayFile = RecordDemo(s, dir);
  engine::Replay replay;
  std::string error;
  if (s.replayFile.empty() || !engine::LoadReplay(s.replayFile, replay, error)) {
    std::fprintf(stderr, "bench_replay: no replay: %s\n", error.c_str());
    return 1;
  }
  const zupi::RunOutcome recorded = zupi::RunOutcome::From(nlohmann::json::parse(replay.outcome, nullptr, false));
  std::vector<double> walls;
  bool allEqual = true;
  for (int round = 0; round < s.rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = zupi::SimulateReplay(replay, {}, error);
    walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!outcome) {
      std::fprintf(stderr, "bench_replay: %s\n", error.c_str());
      return 1;
    }
    allEqual &= *outcome == recorded;
  }
  std::sort(walls.begin(), walls.end());
  const double play = replay.Seconds(), median = walls[walls.size() / 2];
  std::printf("replay: %s, %.1f s of play, %zu frames, %zu bytes\n", replay.scene.c_str(), play, replay.frames.size(),
              engine::EncodeReplay(replay).size());
  std::printf("simulation: median %.3f s, best %.3f s over %d rounds = %.0fx real time (best %.0fx)\n", median,
              walls.front(), s.rounds, play / median, play / walls.front());
  std::printf("outcome: points %d, maxY %.2f, deaths %d, frames %llu, landings %d; %s the recorded one\n",
              recorded.points, recorded.maxY, recorded.deaths, static_cast<unsigned long long>(recorded.frames),
              recorded.landings, allEqual ? "every round equal to" : "NOT every round equal to");
  std::filesystem::remove_all(dir);
  return allEqual ? 0 : 1;
}

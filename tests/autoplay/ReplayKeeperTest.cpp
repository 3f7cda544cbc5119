// A player's runs leave their replays in the data folder: the last ten and
// the best, each one playing back to the run it recorded (in a process of
// its own, as a kept replay is watched), also when the play had no fixed
// seed (each run then draws seeds of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "autoplay/ReplayKeeper.h"
#include "autoplay/ReplaySimulation.h"
#include "platform/replay/Replay.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

int PointsOf(const fs::path& file) {
  engine::Replay r;
  std::string error;
  EXPECT_TRUE(engine::LoadReplay(file.string(), r, error)) << error;
  return nlohmann::json::parse(r.outcome, nullptr, false).value("points", -1);
}

// Played as a kept replay is watched: by the executable, in a process of its own.
int Play(const fs::path& file, const std::string& dir) {
  fs::create_directories(dir);
  const std::string command = std::string(ZUPI_EXE) +
                              " --headless --quiet --assets " ZUPI_SOURCE_DIR "/assets --replay " + file.string() +
                              " --data-dir " + dir + " --log " + dir + "/log.txt > /dev/null 2>&1";
  return std::system(command.c_str());
}

TEST(ReplayKeeperTest, TheLastTenRunsAndTheBestAreKeptAndEachPlaysBack) {
  const std::string dir = testsupport::MakeTempDir();
  constexpr int kRuns = 12;
  constexpr double kEvery = 15;
  // Each run: play from the menu, then leave it from the pause panel ten seconds in.
  std::ostringstream script;
  for (int i = 0; i < kRuns; ++i) {
    const double t = 1 + i * kEvery;
    script << nlohmann::json{{"t", t}, {"press", "CanvasMenu/GameContent/btnPlay"}}.dump() << "\n"
           << nlohmann::json{{"t", t + 10}, {"press", "CanvasHUD/TopBar/btnPause"}}.dump() << "\n"
           << nlohmann::json{{"t", t + 11}, {"press", "CanvasHUD/BlockingPanel/btnMenu"}}.dump() << "\n";
  }
  // Recorded as a player's game is: a process of its own, without a fixed seed.
  std::ofstream(dir + "/in.jsonl") << script.str();
  const std::string command = std::string(ZUPI_EXE) +
                              " --headless --quiet --autoplay --assets " ZUPI_SOURCE_DIR
                              "/assets --scene MainMenu --seconds " +
                              std::to_string(kRuns * kEvery + 2) + " --input-script " + dir + "/in.jsonl --record " +
                              dir + "/all.zrp --data-dir " + dir + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<fs::path> runs;
  for (const auto& f : fs::directory_iterator(fs::path(dir) / "replays"))
    if (f.path().filename().string().rfind("run-", 0) == 0) runs.push_back(f.path());
  ASSERT_EQ(runs.size(), zupi::ReplayKeeper::kKept);
  const fs::path best = fs::path(dir) / "replays" / "best.zrp";
  ASSERT_TRUE(fs::exists(best));
  std::vector<int> points;
  for (const auto& r : runs) points.push_back(PointsOf(r));
  EXPECT_GE(PointsOf(best), *std::max_element(points.begin(), points.end()));
  EXPECT_GT(PointsOf(best), 0);

  // Played back, each comes to its recorded outcome (the play fails otherwise).
  std::sort(runs.begin(), runs.end());
  for (const fs::path& file : {best, runs.front(), runs.back()})
    EXPECT_EQ(Play(file, dir + "/played-" + file.stem().string()), 0) << file;
  // And in this process, after whatever it played before, as a verifier would.
  engine::Replay r;
  std::string error;
  ASSERT_TRUE(engine::LoadReplay(best.string(), r, error)) << error;
  const auto outcome = zupi::SimulateReplay(r, {ZUPI_SOURCE_DIR "/assets"}, error);
  ASSERT_TRUE(outcome) << error;
  EXPECT_EQ(outcome->points, PointsOf(best));
  if (!std::getenv("ZUPI_KEEP")) fs::remove_all(dir);
}

}  // namespace

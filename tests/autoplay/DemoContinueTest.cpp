// The demo player answers the continue offer through its buttons, as a
// player would: declined (the default), the run ends a few seconds after the
// death; asked to watch, it sits through the video and plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "support/EngineFixture.h"

namespace {

constexpr double kSeconds = 66.0;
constexpr uint32_t kSeed = 2;  // the offer comes at about 42 s

struct DemoRun {
  nlohmann::json summary;
  double offerAt = -1;  // time of play the continue offer came up
  std::string log;
};

// From the menu (where the offer is made available) into a run whose first
// death, with this seed, comes well before the end.
DemoRun PlayFromTheMenu(bool watch, const std::string& dir) {
  zupi::ProfsAndPrefs::ResetToStartValues();
  std::ofstream(dir + "/play.jsonl") << "{\"t\": 3, \"press\": \"/CanvasMenu/GameContent/btnPlay\"}\n";
  engine::CommandLine cl = testsupport::HeadlessAutoplay("MainMenu", kSeconds, kSeed, dir);
  cl.inputScript = dir + "/play.jsonl";
  cl.autoplayWatchesVideo = watch;
  cl.logFile = dir + "/log.txt";
  EXPECT_EQ(engine::RunApp(cl), 0);
  DemoRun run;
  run.summary = nlohmann::json::parse(std::ifstream(cl.summaryFile));
  std::ifstream log(cl.logFile);
  for (std::string line; std::getline(log, line);) {
    run.log += line + "\n";
    // The game clock stamps the line; nothing froze it before the offer.
    if (run.offerAt < 0 && line.find("Show Window Ads") != std::string::npos)
      run.offerAt = std::stod(line.substr(line.find('[') + 1));
  }
  zupi::ProfsAndPrefs::ResetToStartValues();
  return run;
}

TEST(DemoContinueTest, DeclinedTheRunEndsSoonAfterTheDeath) {
  std::string dir = testsupport::MakeTempDir();
  DemoRun run = PlayFromTheMenu(false, dir);
  ASSERT_GT(run.offerAt, 0) << "no continue offer in this run";
  // The menu, the run, the menu again.
  ASSERT_EQ(run.summary["sceneChanges"].size(), 3u) << run.summary["sceneChanges"].dump();
  const auto& back = run.summary["sceneChanges"][2];
  EXPECT_EQ(back["scene"], "MainMenu");
  // A look at the offer (1 s), the stars (1.5 s), the fall (1.1 s), the points window (3 s).
  EXPECT_LT(back["at"].get<double>(), run.offerAt + 8.0);
  EXPECT_NE(run.log.find("The player dont want to continue"), std::string::npos);
  EXPECT_EQ(run.summary["deaths"].size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(DemoContinueTest, WatchingTheVideoPlaysOn) {
  std::string dir = testsupport::MakeTempDir();
  DemoRun run = PlayFromTheMenu(true, dir);
  ASSERT_GT(run.offerAt, 0) << "no continue offer in this run";
  EXPECT_NE(run.log.find("Continue by show ads"), std::string::npos);
  // Still in the run at the end, never dead, and with the one continue used.
  EXPECT_EQ(run.summary["sceneChanges"].size(), 2u) << run.summary["sceneChanges"].dump();
  EXPECT_EQ(run.summary["deaths"].size(), 0u);
  EXPECT_FALSE(run.summary["profile"]["m_canContinueByAds"].get<bool>());
  std::filesystem::remove_all(dir);
}

}  // namespace

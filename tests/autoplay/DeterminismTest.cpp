// A seed and an input script play the same way every time: the per-frame
// hashes of --trace-hash (hero, platforms, score, random sequence) match
// frame by frame between two runs in this process and two runs of the built
// executable. One extra random draw, slipped into one frame through a seam
// of this test, shows in the hashes from that frame on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/GhostTrack.h"
#include "platform/App.h"
#include "platform/AppHooks.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"
#include "support/TraceLines.h"

namespace {

using zupi::testing::FirstDifferingFrame;
using zupi::testing::ReadLines;

// The seam: when set, one draw more from the game's sequence at that frame.
uint64_t extraDrawAtFrame = 0;

class ExtraDraw : public engine::EngineSystem {
 public:
  void BeginFrame() override {
    if (++frame_ == extraDrawAtFrame) engine::Random::value();
  }

 private:
  uint64_t frame_ = 0;
};

const bool seamRegistered = [] {
  engine::AppHooks::OnStart([](engine::Engine& e, const engine::CommandLine&) {
    if (extraDrawAtFrame) e.AddSystem<ExtraDraw>();
  });
  return true;
}();

class DeterminismTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir();
    script = dir + "/input.jsonl";
    std::ofstream(script) << "{\"t\": 0.8, \"tilt\": 0.5}\n{\"t\": 1.6, \"tilt\": -0.6}\n"
                             "{\"t\": 2.2, \"tap\": [0.5, 0.8]}\n{\"t\": 2.6, \"tilt\": 0.2}\n"
                             "{\"t\": 3.4, \"tilt\": -0.3}\n";
  }
  void TearDown() override {
    extraDrawAtFrame = 0;
    zupi::ProfsAndPrefs::ResetToStartValues();
    std::filesystem::remove_all(dir);
  }
  // A fresh profile and store each time, as a new process would have.
  // With a ghost: a best run kept for the world, shown beside this one, which is recorded.
  std::vector<std::string> RunHere(const std::string& name, bool withGhost = false) {
    zupi::ProfsAndPrefs::ResetToStartValues();
    std::string runDir = dir + "/" + name;
    std::filesystem::create_directories(runDir + "/replays");
    engine::CommandLine cl = testsupport::HeadlessRun(kScene, kSeconds, kSeed, runDir);
    cl.inputScript = script;
    if (withGhost) {
      zupi::GhostTrack best;
      best.points = 100000;
      for (int i = 0; i < 60; ++i) best.Record(i * zupi::GhostTrack::kStep, {0.02f * i, 0.3f * i - 1});
      EXPECT_TRUE(best.Save(runDir + "/replays/ghost-" + kScene + ".zgt"));
      cl.recordFile = runDir + "/run.zrp";
    }
    cl.traceHashFile = runDir + "/trace.txt";
    EXPECT_EQ(engine::RunApp(cl), 0);
    return ReadLines(cl.traceHashFile);
  }
  std::vector<std::string> RunProcess(const std::string& name) {
    std::string runDir = dir + "/" + name;
    std::filesystem::create_directories(runDir);
    std::string trace = runDir + "/trace.txt";
    std::ostringstream command;
    command << ZUPI_EXE << " --headless --scene " << kScene << " --seconds " << kSeconds << " --seed " << kSeed
            << " --data-dir " << runDir << " --assets " << ZUPI_SOURCE_DIR "/assets --input-script " << script
            << " --trace-hash " << trace << " > " << runDir << "/out.txt 2>&1";
    EXPECT_EQ(std::system(command.str().c_str()), 0) << command.str();
    return ReadLines(trace);
  }

  static constexpr const char* kScene = "LevelAutoGenerator";
  static constexpr double kSeconds = 4.0;
  static constexpr uint32_t kSeed = 11;
  std::string dir, script;
};

TEST_F(DeterminismTest, ASeedAndAScriptGiveTheSameHashesEveryFrame) {
  std::vector<std::string> first = RunHere("a"), second = RunHere("b");
  ASSERT_EQ(first.size(), 240u);
  EXPECT_EQ(FirstDifferingFrame(first, second), 0u) << "two runs in one process part";

  std::vector<std::string> p1 = RunProcess("p1"), p2 = RunProcess("p2");
  EXPECT_EQ(FirstDifferingFrame(p1, p2), 0u) << "two processes part";
  EXPECT_EQ(FirstDifferingFrame(first, p1), 0u) << "a process and a run in this one part";
  // The run did something worth comparing: the hero and the level changed.
  auto column = [](const std::string& line, int n) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i <= n; ++i) in >> word;
    return word;
  };
  EXPECT_NE(column(first[10], 1), column(first[200], 1));
  EXPECT_NE(column(first[10], 2), column(first[200], 2));
}

TEST_F(DeterminismTest, AGhostBesideTheRunChangesNoHashNorDoesItsReplay) {
  std::vector<std::string> plain = RunHere("plain"), ghosted = RunHere("ghost", true);
  ASSERT_EQ(plain.size(), 240u);
  EXPECT_EQ(FirstDifferingFrame(plain, ghosted), 0u) << "the ghost changed the run";

  const std::string replayDir = dir + "/replayed", trace = replayDir + "/trace.txt";
  std::filesystem::create_directories(replayDir);
  std::ostringstream command;
  command << ZUPI_EXE << " --headless --quiet --assets " << ZUPI_SOURCE_DIR "/assets --replay " << dir
          << "/ghost/run.zrp --data-dir " << replayDir << " --trace-hash " << trace << " > " << replayDir
          << "/out.txt 2>&1";
  ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
  EXPECT_EQ(FirstDifferingFrame(plain, ReadLines(trace)), 0u) << "the replay of a run with a ghost parts";
}

TEST_F(DeterminismTest, OneExtraRandomDrawShowsFromItsFrameOn) {
  std::vector<std::string> plain = RunHere("plain");
  extraDrawAtFrame = 90;
  std::vector<std::string> drawn = RunHere("drawn");
  ASSERT_EQ(plain.size(), drawn.size());
  EXPECT_EQ(FirstDifferingFrame(plain, drawn), 90u);
  for (size_t frame = 90; frame <= plain.size(); ++frame)
    EXPECT_NE(plain[frame - 1], drawn[frame - 1]) << "frame " << frame;
}

}  // namespace

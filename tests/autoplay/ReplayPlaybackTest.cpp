// A recorded play played back is the same play: the per-frame hashes of
// --trace-hash (hero, platforms, score, random sequence) match frame for
// frame and the summary's figures are equal, for a run started from the menu
// with taps, a pause and the continue offer's video. The replay alone drives
// it: one input changed shows in the hashes. The headless simulation answers
// the same figures, again and again in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/ReplaySimulation.h"
#include "platform/App.h"
#include "platform/replay/Replay.h"
#include "support/EngineFixture.h"
#include "support/TraceLines.h"

namespace {

using zupi::testing::FirstDifferingFrame;
using zupi::testing::ReadLines;

using Json = nlohmann::json;

// On this seed the demo player dies at about 19 s and is offered the continue.
constexpr uint32_t kSeed = 10;
constexpr double kSeconds = 40;

const char* const kScript = R"({"t": 1, "press": "CanvasMenu/GameContent/btnPlay"}
{"t": 4, "tap": [0.5, 0.75]}
{"t": 23, "press": "CanvasHUD/TopBar/btnPause"}
{"t": 24, "press": "CanvasHUD/BlockingPanel/btnResume"}
{"t": 25, "press": "CanvasHUD/panelHUD/modalWindowContinue/btnWatch"}
{"t": 27, "key": "Escape"}
{"t": 29, "key": "Escape"}
)";

using zupi::ForgetTheSession;

struct Played {
  Json summary;
  std::vector<std::string> trace;
  std::string log;
};

class ReplayPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir();
    replayFile = dir + "/run.zrp";
    recorded = Record();
  }
  void TearDown() override {
    ForgetTheSession();
    if (!std::getenv("ZUPI_KEEP")) std::filesystem::remove_all(dir);
  }

  Played Record() {
    ForgetTheSession();
    std::string runDir = dir + "/recorded";
    std::filesystem::create_directories(runDir);
    engine::CommandLine cl = testsupport::HeadlessAutoplay("MainMenu", kSeconds, kSeed, runDir);
    cl.autoplayLeavesOffer = true;
    cl.inputScript = runDir + "/in.jsonl";
    std::ofstream(cl.inputScript) << kScript;
    cl.recordFile = replayFile;
    return Run(cl, runDir, 0);
  }
  Played Play(const std::string& file, const std::string& name, int expectedRc = 0) {
    ForgetTheSession();
    std::string runDir = dir + "/" + name;
    std::filesystem::create_directories(runDir);
    engine::CommandLine cl;
    cl.headless = true;
    cl.assetsDir = ZUPI_SOURCE_DIR "/assets";
    cl.replayFile = file;
    cl.summaryFile = runDir + "/s.json";
    return Run(cl, runDir, expectedRc);
  }
  Played Run(engine::CommandLine& cl, const std::string& runDir, int expectedRc) {
    cl.traceHashFile = runDir + "/trace.txt";
    cl.logFile = runDir + "/log.txt";
    cl.quiet = std::getenv("ZUPI_TEST_LOG") == nullptr;
    EXPECT_EQ(engine::RunApp(cl), expectedRc);
    Played p;
    if (std::ifstream in(cl.summaryFile); in) p.summary = Json::parse(in, nullptr, false);
    p.trace = ReadLines(cl.traceHashFile);
    std::ifstream log(cl.logFile);
    p.log.assign(std::istreambuf_iterator<char>(log), {});
    return p;
  }
  engine::Replay Load() {
    engine::Replay r;
    std::string error;
    EXPECT_TRUE(engine::LoadReplay(replayFile, r, error)) << error;
    return r;
  }
  std::string Save(const engine::Replay& r, const std::string& name) {
    std::string file = dir + "/" + name, error;
    EXPECT_TRUE(engine::SaveReplay(r, file, error)) << error;
    return file;
  }

  std::string dir, replayFile;
  Played recorded;
};

TEST_F(ReplayPlaybackTest, APlayFromTheMenuPlaysBackFrameForFrame) {
  ASSERT_EQ(recorded.trace.size(), 2400u);
  EXPECT_NE(recorded.log.find("Show Window Ads"), std::string::npos) << "the continue offer came";
  EXPECT_NE(recorded.log.find("Ad show start"), std::string::npos) << "its video played";
  Played played = Play(replayFile, "played");
  EXPECT_EQ(FirstDifferingFrame(recorded.trace, played.trace), 0u);
  for (const char* figure : {"points", "maxY", "deaths", "frames", "landings", "seconds", "scenesLoaded"})
    EXPECT_EQ(played.summary[figure], recorded.summary[figure]) << figure;
  EXPECT_GT(recorded.summary["points"].get<int>(), 0);
}

TEST_F(ReplayPlaybackTest, OneInputChangedChangesThePlayFromItsFrameOn) {
  engine::Replay r = Load();
  const size_t frame = 600;  // 10 s in, well inside the run
  ASSERT_GT(r.frames.size(), frame);
  r.frames[frame].input.tilt = r.frames[frame].input.tilt > 0 ? -1.f : 1.f;
  r.outcome.clear();  // its recorded outcome no longer applies
  Played edited = Play(Save(r, "edited.zrp"), "edited");
  // The tilt is read when the frame begins and shows once the hero has moved.
  const size_t parted = FirstDifferingFrame(recorded.trace, edited.trace);
  EXPECT_GT(parted, frame);
  EXPECT_LE(parted, frame + 2);
}

TEST_F(ReplayPlaybackTest, AReplayThatPartsFromItsOutcomeFailsAndAnotherBuildsIsNotPlayed) {
  engine::Replay r = Load();
  r.frames[600].input.tilt = -r.frames[600].input.tilt - 0.5f;
  Played parted = Play(Save(r, "parted.zrp"), "parted", 1);
  EXPECT_NE(parted.log.find("se apartó"), std::string::npos);

  r = Load();
  r.version = "0.0.1";
  Played refused = Play(Save(r, "old.zrp"), "old", 2);
  EXPECT_TRUE(refused.trace.empty()) << "not a frame was played";
}

TEST_F(ReplayPlaybackTest, TheHeadlessSimulationAnswersTheRecordedFiguresEveryTime) {
  const engine::Replay r = Load();
  zupi::ReplaySimulationOptions options;
  options.assetsDir = ZUPI_SOURCE_DIR "/assets";
  for (int round = 0; round < 2; ++round) {
    std::string error;
    const auto outcome = zupi::SimulateReplay(r, options, error);
    ASSERT_TRUE(outcome) << error;
    EXPECT_EQ(outcome->points, recorded.summary["points"].get<int>());
    EXPECT_EQ(outcome->maxY, recorded.summary["maxY"].get<float>());
    EXPECT_EQ(outcome->frames, recorded.summary["frames"].get<uint64_t>());
    EXPECT_EQ(outcome->landings, recorded.summary["landings"].get<int>());
    EXPECT_EQ(outcome->deaths, static_cast<int>(recorded.summary["deaths"].size()));
    EXPECT_EQ(outcome->seconds, recorded.summary["seconds"].get<double>());
  }
}

}  // namespace

// The service's verifier over real recordings: the second run of a play from
// the menu, reported with its own replay, is played again (in-process, as
// zupi-verify does) without the run and the menus before it, and enters the
// board; the same report with its replay edited by one input, or with
// figures the replay does not play to, is refused for the board and kept for
// the operators. The game's own service does the same through a zupi-verify
// worker of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BackendClient.h"
#include "BackendService.h"
#include "SqliteStorage.h"
#include "autoplay/ReplaySimulation.h"
#include "autoplay/ReplayVerifier.h"
#include "platform/App.h"
#include "platform/replay/Replay.h"
#include "run/RunEnd.h"
#include "support/EngineFixture.h"

namespace {

using Json = nlohmann::json;
namespace backend = zupi::backend;

// On this seed the demo player, watching the continue offer's video, ends its
// first run at about 58 s and a second one, started at 60 s, at about 75 s.
constexpr uint32_t kSeed = 7;

struct Recorded {
  Json report;  // as the game sent it, without its replay
  std::string replay;
};

class ReplayVerifierTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = testsupport::MakeTempDir();
    zupi::ForgetTheSession();
    engine::CommandLine cl = testsupport::HeadlessAutoplay("MainMenu", 80, kSeed, dir);
    cl.autoplayWatchesVideo = true;
    cl.inputScript = dir + "/in.jsonl";
    std::ofstream(cl.inputScript) << R"({"t": 1, "press": "CanvasMenu/GameContent/btnPlay"})"
                                  << "\n"
                                  << R"({"t": 60, "press": "CanvasMenu/GameContent/btnPlay"})"
                                  << "\n";
    cl.recordFile = dir + "/play.zrp";
    cl.quiet = true;
    ASSERT_EQ(engine::RunApp(cl), 0);
    run.report = Json::parse(zupi::RunEnd::lastReport, nullptr, false);
    run.replay = LastKeptRun(dir + "/replays");
    zupi::ForgetTheSession();
  }
  // The second run's own replay, as the keeper kept it (the frames its report carries and the run's last few).
  static std::string LastKeptRun(const std::string& folder) {
    std::string last;
    size_t lastFrom = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
      engine::Replay r;
      std::string error;
      if (f.path().filename().string().rfind("run-", 0) != 0 || !engine::LoadReplay(f.path().string(), r, error))
        continue;
      if (r.clocks.frameCount < lastFrom) continue;
      lastFrom = r.clocks.frameCount;
      std::ifstream in(f.path(), std::ios::binary);
      last.assign(std::istreambuf_iterator<char>(in), {});
    }
    return last;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

  void SetUp() override {
    ASSERT_TRUE(run.report.is_object()) << "the demo player's run ended";
    backend::ServiceConfig config;
    config.clock = [this] { return now; };
    config.verifier = [](const std::string& bytes) { return zupi::VerifyReplay(bytes, 5000); };
    service = std::make_shared<backend::BackendService>(
        backend::OpenSqliteStorage(":memory:"), backend::LoadGameData(ZUPI_SOURCE_DIR "/assets/data/backend"), config);
  }
  void TearDown() override { zupi::ForgetTheSession(); }

  // Logs a new player in, plays the run's time on the service's clock and reports.
  Json Report(Json report, const std::string& replay) {
    const std::string player = service->Login("device-" + std::to_string(++players), true, false)["playerId"];
    report["runId"] = service->StartRun(player)["runId"];
    now += report.value("timePlayed", int64_t{0}) * 1000 + 500;
    report["replay"] = engine::ReplayAsText(replay);
    return service->RunCloudFunction(player, "UpdatePartidaData", report, false)["result"];
  }
  Json Top() { return service->ReadLeaderboard(backend::kMainLeaderboard, 0, 10)["rows"]; }

  static std::string Edited(void (*edit)(engine::Replay&)) {
    engine::Replay r;
    std::string error;
    EXPECT_TRUE(engine::DecodeReplay(run.replay, r, error)) << error;
    edit(r);
    return engine::EncodeReplay(r);
  }

  static inline std::string dir;
  static inline Recorded run;
  std::shared_ptr<backend::BackendService> service;
  int64_t now = 1772877600000LL;
  int players = 0;
};

TEST_F(ReplayVerifierTest, AnHonestRunReportedWithItsReplayIsVerifiedAndOnTheBoard) {
  ASSERT_GT(run.report["points"].get<int>(), 0);
  engine::Replay own;
  std::string error;
  ASSERT_TRUE(engine::DecodeReplay(run.replay, own, error)) << error;
  EXPECT_TRUE(own.midSession);
  EXPECT_GT(own.clocks.unscaledTime, 59.0) << "the replay starts at the second run, not at the play's start";
  EXPECT_LT(own.Seconds(), 25.0);
  Json result = Report(run.report, run.replay);
  EXPECT_EQ(result["board"], true) << result;
  Json top = Top();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["value"], run.report["points"]);
  // Its climb is the board's mark in that world.
  ASSERT_TRUE(run.report.contains("world") && run.report.contains("apex")) << run.report;
  Json marks = service->ReadBoardHeights(run.report["world"].get<int>())["rows"];
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0]["height"], run.report["apex"]);
  EXPECT_GE(run.report["apex"].get<int>(), run.report["height"].get<int>()) << "the highest point of the run";
}

TEST_F(ReplayVerifierTest, AReplayEditedOrReportedWithOtherFiguresIsRefusedForTheBoard) {
  struct Case {
    const char* what;
    Json report;
    std::string replay;
    const char* refusal;
  };
  Json forged = run.report;
  forged["points"] = forged["points"].get<int>() + 1000;
  Json higher = run.report;
  higher["apex"] = higher["apex"].get<int>() + 20;
  Json longer = run.report;
  longer["timePlayed"] = longer["timePlayed"].get<int>() + 5;
  const Case cases[] = {
      {"one input edited, 5 s into the run", run.report, Edited([](engine::Replay& r) {
         engine::ReplayFrame& f = r.frames.at(300);
         f.input.tilt = f.input.tilt > 0 ? -1.f : 1.f;
       }),
       "ReplayMismatch"},
      {"points the replay does not play to", forged, run.replay, "ReplayMismatch"},
      {"its own outcome forged to the points", forged, Edited([](engine::Replay& r) {
         Json o = Json::parse(r.outcome);
         o["points"] = o["points"].get<int>() + 1000;
         r.outcome = o.dump();
       }),
       "ReplayMismatch"},
      {"more play time than it has", longer, run.replay, "ReplayMismatch"},
      {"a climb higher than it played", higher, run.replay, "ReplayMismatch"},
      {"every frame a thousandth of a second", run.report, Edited([](engine::Replay& r) {
         for (auto& f : r.frames) f.dt = 0.001f;
       }),
       nullptr},
      {"another build's", run.report, Edited([](engine::Replay& r) { r.version = "0.0.1-other"; }), "ReplayOtherBuild"},
  };
  for (const Case& c : cases) {
    Json result = Report(c.report, c.replay);
    EXPECT_EQ(result["board"], false) << c.what << ": " << result;
    if (c.refusal) {
      EXPECT_EQ(result["boardRefusal"]["error"], c.refusal) << c.what << ": " << result;
    }
  }
  EXPECT_TRUE(Top().empty());
  EXPECT_TRUE(service->ReadBoardHeights(run.report["world"].get<int>())["rows"].empty());
}

// The game's own service, as the game opens it, with the verifier built beside it.
class OwnServiceVerifierTest : public ReplayVerifierTest {
 protected:
  void SetUp() override {
    ReplayVerifierTest::SetUp();
    backend::BackendClientSettings s;
    s.databasePath = ":memory:";
    s.dataDir = ZUPI_SOURCE_DIR "/assets/data/backend";
    s.clock = [this] { return now; };
    s.verifierPath = ZUPI_VERIFY_EXE;
    client = backend::MakeBackendClient(s);
  }
  backend::BackendAnswer Await(void (*send)(backend::BackendClient&, const Json&, backend::BackendCallback),
                               const Json& body = {}) {
    backend::BackendAnswer got;
    bool done = false;
    send(*client, body, [&](const backend::BackendAnswer& a) {
      got = a;
      done = true;
    });
    EXPECT_TRUE(client->WaitAnswered(30));
    client->Poll();
    EXPECT_TRUE(done);
    return got;
  }
  Json ReportThroughClient(Json report, const std::string& replay) {
    EXPECT_TRUE(Await([](backend::BackendClient& c, const Json&, backend::BackendCallback cb) {
                  c.Login("own-device", true, false, cb);
                }).ok);
    report["runId"] = Await([](backend::BackendClient& c, const Json&, backend::BackendCallback cb) {
                        c.StartRun(cb);
                      }).data["runId"];
    now += report.value("timePlayed", int64_t{0}) * 1000 + 500;
    report["replay"] = engine::ReplayAsText(replay);
    backend::BackendAnswer a =
        Await([](backend::BackendClient& c, const Json& r,
                 backend::BackendCallback cb) { c.RunCloudFunction("UpdatePartidaData", r, false, cb); },
              report);
    EXPECT_TRUE(a.ok) << a.data;
    return a.data["result"];
  }
  std::unique_ptr<backend::BackendClient> client;
};

TEST_F(OwnServiceVerifierTest, BoardsARunOnlyWhenItsWorkerPlayedTheReplayToItsFigures) {
  Json forged = run.report;
  forged["points"] = forged["points"].get<int>() + 1000;
  EXPECT_EQ(ReportThroughClient(forged, run.replay)["board"], false);
  EXPECT_EQ(ReportThroughClient(run.report, run.replay)["board"], true);
}

}  // namespace

// A run's own replay, played alone in a fresh process, is the run as it was
// played inside the session, from its scene's first frame (the play's own
// first one too): after the menus and the runs before it (another
// world, the same one again through "Otra vez", the daily challenge, an
// adventure level, a continue offer's video), with fixed and derived seeds,
// it comes to the run's outcome and to the same hashes frame for frame. And
// the run's report, which gets that replay only after the end-of-run
// presentation, waits in the outbox until it has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunVerifier.h"
#include "autoplay/RunRecorder.h"
#include "online/OutboxSender.h"
#include "platform/backend/Connection.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplaySession.h"
#include "profile/Outbox.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "support/EngineFixture.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

struct Press {
  double t;
  const char* path;
};

constexpr const char* kPlay = "CanvasMenu/GameContent/btnPlay";
constexpr const char* kDaily = "CanvasMenu/GameContent/btnReto";
constexpr const char* kAdventure = "CanvasMenu/GameContent/btnAventura";
constexpr const char* kLevel1 = "CanvasMap/Levels/Level01";
constexpr const char* kAgain = "CanvasHUD/panelHUD/endlessPointModal/btnOtraVez";
constexpr const char* kPause = "CanvasHUD/TopBar/btnPause";
constexpr const char* kQuit = "CanvasHUD/BlockingPanel/btnMenu";

struct Case {
  const char* what;
  const char* seed;  // "" for the derived seeds of a player's game
  const char* options;
  double seconds;
  std::vector<Press> presses;
};

// The hash columns of each frame's line (the frame's number left out).
std::vector<std::string> Hashes(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

int Zupi(const std::string& args) {
  const std::string command =
      std::string(ZUPI_EXE) + " --headless --quiet --assets " ZUPI_SOURCE_DIR "/assets " + args + " > /dev/null 2>&1";
  return std::system(command.c_str());
}

TEST(RunReplayTest, EachRunsOwnReplayPlaysAloneAsItDidInTheSession) {
  const Case cases[] = {
      {"a run, the menu, a run in another world", "10", "", 65, {{1, kPlay}, {33, kPlay}, {60, kPause}, {61, kQuit}}},
      {"the same on another seed and world", "7", "", 65, {{1, kPlay}, {33, kPlay}, {60, kPause}, {61, kQuit}}},
      {"\"Otra vez\" straight into the next run",
       "10",
       "",
       53,
       {{1, kPlay}, {25.2, kAgain}, {50, kPause}, {51, kQuit}}},
      // Derived seeds play a different game each time: a run may end by a
      // fall before its pause, and the demo player then takes the end-of-run
      // window's "Menú" some 4 s later, so the presses and the end leave room
      // for that.
      {"derived seeds, runs left from the pause panel",
       "",
       "",
       48,
       {{1, kPlay}, {15, kPause}, {16, kQuit}, {23, kPlay}, {40, kPause}, {41, kQuit}}},
      {"the daily challenge after a run",
       "",
       "",
       48,
       {{1, kPlay}, {15, kPause}, {16, kQuit}, {23, kDaily}, {40, kPause}, {41, kQuit}}},
      {"an adventure level twice",
       "10",
       "",
       63,
       {{1, kAdventure}, {3, kLevel1}, {30, kPause}, {31, kQuit}, {34, kAdventure}, {36, kLevel1}}},
      {"a run that is the play's first scene",
       "5",
       "--scene ForestLevelAutoGenerator",
       43,
       {{20, kPause}, {21, kQuit}, {23, kPlay}, {40, kPause}, {41, kQuit}}},
      {"a continue offer's video in the run before",
       "10",
       "--autoplay-continue watch",
       83,
       {{1, kPlay}, {38, kPlay}, {80, kPause}, {81, kQuit}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = testsupport::MakeTempDir();
    std::ostringstream script;
    for (const Press& p : c.presses) script << nlohmann::json{{"t", p.t}, {"press", p.path}}.dump() << "\n";
    std::ofstream(dir + "/in.jsonl") << script.str();
    const std::string seed = *c.seed ? std::string(" --seed ") + c.seed : "";
    ASSERT_EQ(Zupi("--autoplay " + std::string(c.options) + seed + " --seconds " + std::to_string(c.seconds) +
                   " --input-script " + dir + "/in.jsonl --record " + dir + "/play.zrp --trace-hash " + dir +
                   "/play.txt --data-dir " + dir + "/data"),
              0);
    const std::vector<std::string> session = Hashes(dir + "/play.txt");
    int runs = 0;
    for (const auto& f : fs::directory_iterator(fs::path(dir) / "data" / "replays")) {
      if (f.path().filename().string().rfind("run-", 0) != 0) continue;
      engine::Replay run;
      std::string error;
      ASSERT_TRUE(engine::LoadReplay(f.path().string(), run, error)) << error;
      ASSERT_TRUE(run.midSession);
      const std::string alone = dir + "/alone-" + std::to_string(++runs);
      // Exits 1 when the play parts from the run's recorded outcome.
      EXPECT_EQ(Zupi("--replay " + f.path().string() + " --trace-hash " + alone + ".txt --data-dir " + alone), 0)
          << f.path();
      const std::vector<std::string> own = Hashes(alone + ".txt");
      ASSERT_EQ(own.size(), run.frames.size());
      const size_t from = run.clocks.frameCount;  // the frames of the play before the run's first
      ASSERT_LE(from + own.size(), session.size());
      const auto parted = std::mismatch(own.begin(), own.end(), session.begin() + static_cast<long>(from));
      EXPECT_EQ(parted.first, own.end()) << f.path() << ": the run's frame " << (parted.first - own.begin()) + 1
                                         << " differs from the play's";
    }
    EXPECT_GE(runs, 2);
    fs::remove_all(dir);
  }
}

// A recorded play with a service that answers at once, so that any flush in
// the run's last second and a half would send the report.
class RunReportReplayTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake = &testsupport::FakeBackend::Install();
    zupi::OutboxSender::Reset();
    zupi::ProfsAndPrefs::m_isLoginOk = true;
    engine::Replay header;
    header.version = engine::Replay::CurrentVersion();
    header.seed = 1234;
    engine::ReplaySession::StartRecording(header);
    eng->AddSystem<zupi::RunRecorder>();
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  }
  void TearDown() override {
    engine::ReplaySession::Reset();
    zupi::Outbox::Reset();
    zupi::OutboxSender::Reset();
    GameTest::TearDown();
  }
  // Frames as the app's loop runs them when it records.
  void Play(float seconds) {
    for (float t = 0; t < seconds; t += dt) {
      eng->Frame(dt);
      engine::ReplaySession::AfterFrame(dt);
    }
  }
  void Die() {
    engine::GameObject* hero = world().FindWithTag("Player");
    const engine::Vector3 cam = world().FindWithTag("MainCamera")->transform().position();
    hero->transform().SetPosition({0, cam.y - 6, 0});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -5});
    Play(0.1f);
    ASSERT_TRUE(hero->GetComponent<zupi::AcelerometerInput>()->IsZupiDead());
  }
  std::vector<testsupport::FakeBackend::Request> ReportsSent() {
    engine::backend::Connection::Drain(1.0);
    std::vector<testsupport::FakeBackend::Request> reports;
    for (const auto& r : fake->Requests("cloud-function"))
      if (r.body.value("function", "") == "UpdatePartidaData") reports.push_back(r);
    return reports;
  }
  testsupport::FakeBackend* fake = nullptr;
};

TEST_F(RunReportReplayTest, AReportWaitsInTheOutboxForItsReplayAndGoesWithIt) {
  Play(1.f);
  Die();
  ASSERT_FALSE(zupi::Outbox::Empty());
  // A sender running before the replay is attached (a login's or a run opening's answer) sends nothing.
  zupi::OutboxSender::Flush();
  Play(0.5f);
  zupi::OutboxSender::Flush();
  EXPECT_TRUE(ReportsSent().empty());

  Play(1.f);  // the end-of-run presentation, then the replay attached and the outbox flushed
  const auto sent = ReportsSent();
  ASSERT_EQ(sent.size(), 1u);
  const nlohmann::json& args = sent[0].body["args"];
  ASSERT_TRUE(args.contains("replay")) << args;
  EXPECT_EQ(args["points"], zupi::ProfsAndPrefs::currentPoints);
  // The run's own replay: from the run's scene, not from the play's start.
  std::string bytes;
  ASSERT_TRUE(zupi::backend::DecodeBase64(args["replay"].get<std::string>(), bytes));
  engine::Replay replay;
  std::string error;
  ASSERT_TRUE(engine::DecodeReplay(bytes, replay, error)) << error;
  EXPECT_TRUE(replay.midSession);
  EXPECT_EQ(replay.scene, "LevelAutoGenerator");
  EXPECT_NEAR(replay.Seconds(), 2.2, 0.1);
}

// The run's scene is left before the replay came (the process ends, or it
// is killed): the report goes without it, also when read back after a restart.
TEST_F(RunReportReplayTest, AReportWhoseReplayNeverCameGoesWithout) {
  Play(1.f);
  Die();
  zupi::ProfsAndPrefs::Save();
  const std::vector<zupi::Outbox::Entry> waiting = zupi::Outbox::Entries();
  ASSERT_FALSE(waiting.front().awaits.empty());

  zupi::Outbox::ReadFrom(eng->store());  // what a restart reads
  zupi::OutboxSender::Flush();
  auto sent = ReportsSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].body["args"].contains("replay"));

  zupi::Outbox::Reset();
  zupi::OutboxSender::Reset();
  for (const zupi::Outbox::Entry& e : waiting) zupi::Outbox::Add(e);
  eng->LoadSceneNow("MainMenu");  // left before the presentation ended
  sent = ReportsSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[1].body["args"].contains("replay"));
}

}  // namespace

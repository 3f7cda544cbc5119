// A run report's score enters the board only when the replay it carries plays
// again to its figures: the judgement of a verifier's answer, the service
// with a verifier (a bare report counts for statistics but not the board; a
// refused replay is kept for the operators), and the pool of worker
// processes that replaces one that hangs or dies.
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "BackendTestSupport.h"
#include "VerifierPool.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// Builds a verifier's answer for a replay that played. The default frame of 1/60 s passes the
// speed check, so a case that leaves it alone is judged on its figures.
json Played(std::int64_t points, std::int64_t height, std::int64_t timePlayed, double shortestFrame = 1.0 / 60) {
  return {{"played", true},
          {"report", {{"points", points}, {"height", height}, {"timePlayed", timePlayed}}},
          {"seconds", timePlayed + 3.0},
          {"shortestFrame", shortestFrame}};
}

TEST(JudgeReplay, AcceptsOnlyAReplayThatPlaysToTheReportedFiguresOnRealFrames) {
  // An empty refusal means the replay is accepted. The reported height is 40 unless a case sets
  // its own, as the fall below the start does.
  struct Case {
    const char* what;
    json answer;
    const char* refusal;
    std::int64_t height = 40;  // reported
  };
  // Each answer is judged against a report of 900 points and 31 s. A replayed height of -3 matches
  // a reported 0. Matching figures are not enough: frames of 0.001 s are still refused. A play
  // without a report counts as a mismatch, while otherBuild separates a replay from another build
  // from one that simply failed. The null answer must give a refusal too, not an exception.
  const Case cases[] = {
      {"the same figures", Played(900, 40, 31), ""},
      {"a death below the start reads as height 0", Played(900, -3, 31), "", 0},
      {"other points", Played(899, 40, 31), "ReplayMismatch"},
      {"another height", Played(900, 41, 31), "ReplayMismatch"},
      {"another play time", Played(900, 40, 30), "ReplayMismatch"},
      {"frames of a thousandth of a second", Played(900, 40, 31, 0.001), "ReplayTooFast"},
      {"no run report in the play", {{"played", true}, {"shortestFrame", 0.016}}, "ReplayMismatch"},
      {"another build's replay", {{"played", false}, {"why", "build 0.9"}, {"otherBuild", true}}, "ReplayOtherBuild"},
      {"a replay that did not play", {{"played", false}, {"why", "the verifier died"}}, "ReplayNotPlayed"},
      {"no answer at all", nullptr, "ReplayNotPlayed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeReplay(c.answer, 900, c.height, 31).refusal, c.refusal) << c.what;
  }
}

// A report that names the world and apex of its climb is held to the replay's.
TEST(JudgeReplay, AClimbReportedMustBeTheOneReplayed) {
  // Adds a climb to an answer whose other figures match, so the climb alone decides the verdict.
  auto climbed = [](json world, json apex) {
    json a = Played(900, 40, 31);
    a["report"]["world"] = world;
    a["report"]["apex"] = apex;
    return a;
  };
  struct Case {
    const char* what;
    json answer;
    const char* refusal;
  };
  // The report claims world 2 and apex 75. A replay that reached 74 does not support that claim,
  // and neither does one that carries no climb at all.
  const Case cases[] = {
      {"the same climb", climbed(2, 75), ""},
      {"a higher apex reported", climbed(2, 74), "ReplayMismatch"},
      {"another world", climbed(1, 75), "ReplayMismatch"},
      {"a replay whose run reported no climb", Played(900, 40, 31), "ReplayMismatch"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeReplay(c.answer, 900, 40, 31, ReportedClimb{2, 75}).refusal, c.refusal) << c.what;
  }
  // Without a reported climb the replay's world and apex are not compared, so their presence does
  // no harm.
  EXPECT_EQ(JudgeReplay(climbed(2, 75), 900, 40, 31).refusal, "") << "an older report names no climb";
}

TEST(DecodeBase64, DecodesPaddedTextAndRefusesTheRest) {
  std::string bytes;
  // The first four characters give "ZRP". "Af8=" holds 18 bits, of which 16 make the bytes 01 and
  // ff, so the result is five bytes long.
  ASSERT_TRUE(DecodeBase64("WlJQAf8=", bytes));
  EXPECT_EQ(bytes, std::string("ZRP\x01\xff", 5));
  ASSERT_TRUE(DecodeBase64("WlJQ", bytes));
  EXPECT_EQ(bytes, "ZRP");
  // In order: empty text, a length that is not a multiple of four, padding in the middle, a
  // character outside the alphabet, and three pads, which leave 6 bits and so less than one byte.
  for (const char* bad : {"", "WlJ", "Wl=Q", "WlJQ!A==", "W==="}) EXPECT_FALSE(DecodeBase64(bad, bytes)) << bad;
}

// The service with a verifier that answers from the replay's text: "honest"
// plays to the report's own figures, anything else to other points.
class VerifiedBoard : public ContractTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no harness is made and the test body does not run.
    if (std::string why = TransportMissing(GetParam()); !why.empty()) GTEST_SKIP() << why;
    ServiceConfig config;
    // Height 60 and 31 s equal what the tests report, so the points decide: 4200 for "honest", 12
    // for the rest. The climb is in every answer but matters only for reports that name one. The
    // verifier gets the decoded replay, not the Base64 text.
    config.verifier = [this](const std::string& replay) {
      ++asked;
      json answer = replay == "honest" ? Played(4200, 60, 31) : Played(12, 60, 31);
      answer["report"].update({{"world", 2}, {"apex", 90}});
      return answer;
    };
    harness_ = std::make_unique<BackendHarness>(GetParam(), config);
  }
  // Without a replay the field is left out of the report altogether, which is how a bare report
  // looks. The replay is sent as given, so callers encode it themselves or pass broken text on
  // purpose.
  BackendAnswer Run(Player& p, std::int64_t points, std::optional<std::string> replay) {
    H().AdvanceSeconds(4);
    json report = {{"date", "2026.3.7"}, {"timePlayed", 31}, {"points", points}, {"height", 60}};
    if (replay) report["replay"] = *replay;
    return H().PlayRun(p, report);
  }
  json Top(Player& p) {
    return p.Call("leaderboard-top", {{"statistic", kMainLeaderboard}, {"count", 10}}).data["rows"];
  }
  std::atomic<int> asked{0};
};

// Takes three bytes at a time as 24 bits and cuts them into four 6-bit indexes; missing bytes
// count as zero. A last group of n bytes gives n + 1 characters and then "=": one byte gives two
// characters and two pads. The cast to unsigned char keeps bytes above 0x7f from setting the
// higher bits of g.
std::string Base64(const std::string& s) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < s.size(); i += 3) {
    std::uint32_t g = 0;
    for (size_t k = 0; k < 3; ++k) g = (g << 8) | (i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out.push_back(i + k <= s.size() ? a[(g >> (18 - 6 * k)) & 63] : '=');
  }
  return out;
}

TEST_P(VerifiedBoard, ABareReportCountsForStatisticsButNeverEntersTheBoard) {
  Player idler = H().Login("device-idler");
  // Within the ceiling of a 31 s run (5 000 + 1 500 a second), and no replay.
  BackendAnswer a = Run(idler, 49000, std::nullopt);
  ASSERT_TRUE(a.ok) << a.error.message;
  // Acceptance and entry to the board are separate verdicts. The ceiling is 5 000 + 31 x 1 500 =
  // 51 500, so 49 000 points are accepted, yet without a replay they stay off the board.
  EXPECT_EQ(a.data["result"]["accepted"], true);
  EXPECT_EQ(a.data["result"]["board"], false);
  EXPECT_EQ(a.data["result"]["boardRefusal"]["error"], "NoReplay");
  EXPECT_TRUE(Top(idler).empty());
  // Its play and points still count in the player's statistics.
  auto ads = idler.Call("player-data-read", {{"keys", {"adsData"}}});
  // The stored value is itself JSON text inside the answer, so it has to be parsed a second time.
  const json stats = json::parse(ads.data["data"].value("adsData", "{}"));
  EXPECT_EQ(stats["points"], 49000);
  EXPECT_EQ(stats["totalTime"], 31);
  EXPECT_EQ(H().Rows("run_reports"), 1);
  // Older clients are not an operator's concern.
  EXPECT_EQ(H().Rows("refused_reports"), 0);
  // With no replay to play, the verifier is not called at all.
  EXPECT_EQ(asked, 0);
}

TEST_P(VerifiedBoard, OnlyAReplayThatPlaysToTheReportEntersTheBoardAndARefusalIsKept) {
  Player honest = H().Login("device-honest"), forger = H().Login("device-forger");
  BackendAnswer a = Run(honest, 4200, Base64("honest"));
  ASSERT_TRUE(a.ok) << a.error.message;
  EXPECT_EQ(a.data["result"]["board"], true);
  // This replay decodes well but plays to 12 points, not 49 000. The next one fails earlier, at
  // the decoding, and so gets a different refusal.
  BackendAnswer f = Run(forger, 49000, Base64("forged"));
  ASSERT_TRUE(f.ok) << f.error.message;
  EXPECT_EQ(f.data["result"]["board"], false);
  EXPECT_EQ(f.data["result"]["boardRefusal"]["error"], "ReplayMismatch");
  BackendAnswer garbled = Run(forger, 49000, "not base64!");
  EXPECT_EQ(garbled.data["result"]["boardRefusal"]["error"], "ReplayUnreadable");
  // The board is shared, so the forger's 49 000 would stand above the honest 4200 if it had been
  // let in.
  json top = Top(honest);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["playerId"], honest.id);
  EXPECT_EQ(top[0]["value"], 4200);
  // Both the mismatch and the unreadable replay are kept for the operators. The run reports count
  // three, since refused runs are recorded as well.
  EXPECT_EQ(H().Rows("refused_reports"), 2);
  EXPECT_EQ(H().Rows("run_reports"), 3);
}

// Only the climbs of runs the board took mark the climb: not a bare report's,
// nor one whose replay climbed otherwise.
TEST_P(VerifiedBoard, OnlyAVerifiedRunKeepsItsHeight) {
  Player p = H().Login("device-verified-climb");
  // Returns whether the board took the run. The points, height and time match the honest replay,
  // so only the apex and the presence of a replay vary between calls.
  auto climb = [&](std::int64_t apex, std::optional<std::string> replay) {
    H().AdvanceSeconds(4);
    json report = {{"timePlayed", 31}, {"points", 4200}, {"height", 60}, {"world", 2}, {"apex", apex}};
    if (replay) report["replay"] = *replay;
    BackendAnswer a = H().PlayRun(p, report);
    EXPECT_TRUE(a.ok && !a.data.contains("error")) << a.data.dump();
    return a.data["result"].value("board", false);
  };
  EXPECT_FALSE(climb(300, std::nullopt));
  EXPECT_FALSE(climb(300, Base64("honest"))) << "the replay climbed to 90";
  // A lambda, so each use asks the service again and sees the marks as they are at that moment.
  auto marks = [&] { return p.Call("leaderboard-heights", {{"world", 2}}).data["rows"]; };
  EXPECT_TRUE(marks().empty());
  EXPECT_TRUE(climb(90, Base64("honest")));
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_EQ(marks()[0]["height"], 90);
}

INSTANTIATE_TEST_SUITE_P(Transports, VerifiedBoard, ::testing::ValuesIn(ContractTransports()), TransportName);

// A stand-in for zupi-verify speaking its protocol: a replay "hang" never
// answers, "die" ends the worker, anything else is answered played.
class VerifierPoolTest : public ::testing::Test {
 protected:
  // The protocol is a line with the replay's length, then exactly that many characters, answered
  // by one line of JSON. The script pastes the replay into its answer unescaped, so tests must use
  // text without quotes or backslashes.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("zupi-verifier-pool-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    script = (dir / "fake-verify").string();
    // The temporary stream closes at the end of this statement. That matters because Linux refuses
    // to run a file that is still open for writing.
    std::ofstream(script) << "#!/bin/bash\n"
                             "while read -r n; do\n"
                             "  read -r -N \"$n\" replay\n"
                             "  case \"$replay\" in\n"
                             "    hang) sleep 60 ;;\n"
                             "    die) exit 1 ;;\n"
                             "    *) echo '{\"played\": true, \"replay\": \"'\"$replay\"'\"}' ;;\n"
                             "  esac\n"
                             "done\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string script;
};

TEST_F(VerifierPoolTest, AWorkerThatHangsOrDiesIsReplacedAndThePoolGoesOnAnswering) {
  // One worker and a limit of 300 ms. With a single worker, the request after a hang or a death
  // can only be answered by a replacement.
  VerifierPool pool(script, 1, 300);
  EXPECT_EQ(pool.Verify("first")["replay"], "first");
  const auto start = std::chrono::steady_clock::now();
  json hung = pool.Verify("hang");
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(hung["played"], false);
  EXPECT_NE(hung["why"].get<std::string>().find("300 ms"), std::string::npos) << hung;
  // The worker would sleep for 60 s, so returning within one second shows that the pool gave up at
  // its limit. The margin over 300 ms allows for a slow machine.
  EXPECT_LT(waited, 1.0);
  EXPECT_EQ(pool.Verify("after the hang")["replay"], "after the hang");
  EXPECT_EQ(pool.Verify("die")["why"], "the verifier died");
  EXPECT_EQ(pool.Verify("after the death")["replay"], "after the death");
  // The first worker, one after the hang and one after the death.
  EXPECT_EQ(pool.started(), 3);
}

TEST_F(VerifierPoolTest, RequestsFromManyThreadsShareTheWorkers) {
  VerifierPool pool(script, 2, 2000);
  std::vector<std::thread> callers;
  std::atomic<int> right{0};
  for (int t = 0; t < 6; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        // Each request has its own text, so an answer handed to the wrong caller would not match
        // and would not be counted.
        const std::string replay = "r" + std::to_string(t) + "-" + std::to_string(i);
        if (pool.Verify(replay)["replay"] == replay) ++right;
      }
    });
  }
  for (auto& c : callers) c.join();
  EXPECT_EQ(right, 30);
  // Six threads with five requests each make 30 right answers from two processes, so no worker was
  // replaced or added under load.
  EXPECT_EQ(pool.started(), 2);
}

}  // namespace
}  // namespace zupi::backend::testing

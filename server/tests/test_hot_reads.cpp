// The board's top and the title data served from what a process read a
// moment ago: stale by at most the configured age when another process made
// the change, fresh at once when this one did, and always exact for the
// viewer's own row.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "BackendService.h"
#include "HotRead.h"
#include "SqliteStorage.h"
#include "admin/AdminService.h"

namespace zupi::backend {
namespace {

using nlohmann::json;

TEST(HotRead, ServesTheKeptValueOnlyWhileItIsYoungerThanItsAge) {
  HotRead hot(1000);
  int loads = 0;
  auto load = [&] { return json(++loads); };
  struct Step {
    std::int64_t now;
    int served;
  };
  // Read at 0; kept until 999; read again at 1000; a clock set back reads again.
  for (Step s : {Step{0, 1}, Step{999, 1}, Step{1000, 2}, Step{1500, 2}, Step{900, 3}}) {
    EXPECT_EQ(*hot.Get(s.now, load), s.served) << "at " << s.now;
  }
  hot.Forget();
  EXPECT_EQ(*hot.Get(901, load), 4);

  HotRead none(0);
  none.Get(0, load);
  EXPECT_EQ(*none.Get(0, load), 6) << "an age of 0 keeps nothing";
}

TEST(HotRead, ALoadThatBeganBeforeAForgetIsNotKept) {
  HotRead hot(1000);
  int loads = 0;
  // The change commits (and forgets) while this load is reading the old state.
  EXPECT_EQ(*hot.Get(0,
                     [&] {
                       hot.Forget();
                       return json(++loads);
                     }),
            1);
  EXPECT_EQ(*hot.Get(1, [&] { return json(++loads); }), 2);
  EXPECT_EQ(*hot.Get(2, [&] { return json(++loads); }), 2);
}

// Two services over one database and one board, as two processes over
// PostgreSQL and Redis; the clock is the test's.
class HotReadsOfTwoProcesses : public ::testing::Test {
 protected:
  static constexpr std::int64_t kAge = 1000;

  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("zupi-hot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".db"))
                .string();
    ServiceConfig config;
    config.clock = [this] { return now_.load(); };
    config.rateLimitPerSecond = 0;
    config.hotReadMaxAgeMs = kAge;
    config.ranking = std::make_shared<LeaderboardIndex>();
    for (auto& s : services_)
      s = std::make_unique<BackendService>(OpenSqliteStorage(path_), LoadGameData(ZUPI_BACKEND_DATA_DIR), config);
  }
  void TearDown() override {
    for (auto& s : services_) s.reset();
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + end);
  }

  BackendService& Process(int i) { return *services_[i]; }
  std::string NewPlayer(const std::string& device) {
    return Process(0).Login(device, true, false)["playerId"].get<std::string>();
  }
  // A run opened and played (the clock moves by its 30 s), reported by Finish.
  std::string Open(int process, const std::string& player) {
    std::string run = Process(process).StartRun(player)["runId"];
    now_ += 30'000;
    return run;
  }
  void Finish(int process, const std::string& player, const std::string& run, std::int64_t points,
              std::optional<std::int64_t> apex = std::nullopt) {
    json report = {{"date", "2026.3.7"}, {"timePlayed", 30}, {"numEnemiesKills", 0},
                   {"points", points},   {"height", 10},     {"runId", run}};
    if (apex) report.update({{"world", 1}, {"apex", *apex}});
    ASSERT_TRUE(
        Process(process).RunCloudFunction(player, "UpdatePartidaData", report)["result"].value("accepted", false));
  }
  std::vector<std::string> Top(int process, const std::string& viewer) {
    std::vector<std::string> ids;
    json top = Process(process).ReadLeaderboard(kMainLeaderboard, 0, 10, viewer);
    for (const auto& row : top["rows"]) {
      ids.push_back(row["playerId"]);
    }
    return ids;
  }
  // The marks of the city's climb: who, how high.
  std::vector<std::pair<std::string, std::int64_t>> Marks(int process) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    const json answer = Process(process).ReadBoardHeights(1);
    for (const auto& row : answer["rows"]) out.emplace_back(row["playerId"], row["height"]);
    return out;
  }
  json InitialUserData(int process) {
    return json::parse(
        Process(process).ReadTitleData({"InitialUserData"})["data"]["InitialUserData"].get<std::string>());
  }

  std::atomic<std::int64_t> now_{1772877600000LL};
  std::string path_;
  std::unique_ptr<BackendService> services_[2];
};

TEST_F(HotReadsOfTwoProcesses, TheTopIsStaleForOthersWithinTheAgeAndExactForTheViewersOwnScore) {
  std::string viewer = NewPlayer("device-hot-viewer"), a = NewPlayer("device-hot-a"), b = NewPlayer("device-hot-b"),
              c = NewPlayer("device-hot-c");
  // Every run is played before the first read, so the reads share one instant.
  std::string runViewer = Open(0, viewer), runA = Open(1, a), runB = Open(1, b);
  Finish(1, c, Open(1, c), 100);
  std::string runC = Open(1, c);
  using Ids = std::vector<std::string>;
  EXPECT_EQ(Top(0, c), Ids{c});

  Finish(0, viewer, runViewer, 500);
  EXPECT_EQ(Top(0, c), (Ids{viewer, c})) << "a report this process took, at once";

  Finish(1, a, runA, 900);
  EXPECT_EQ(Top(0, c), (Ids{viewer, c})) << "one the other process took, not yet";
  EXPECT_EQ(Top(0, a), (Ids{a, viewer, c})) << "but its own player sees it at once";

  Finish(1, b, runB, 700);
  now_ += kAge - 1;
  EXPECT_EQ(Top(0, c), (Ids{a, viewer, c}));
  now_ += 1;
  EXPECT_EQ(Top(0, c), (Ids{a, b, viewer, c})) << "within the age";

  Finish(1, c, runC, 2000);
  EXPECT_EQ(Top(0, c), (Ids{c, a, b, viewer})) << "a better score of a viewer already in the kept rows";
  EXPECT_TRUE(Process(0).ReadLeaderboard(kMainLeaderboard, 95, 10)["rows"].empty()) << "beyond the kept rows";
}

TEST_F(HotReadsOfTwoProcesses, TheClimbsMarksFollowTheKeptTopAndAHeightRaisedHereAtOnce) {
  std::string a = NewPlayer("device-marks-a"), b = NewPlayer("device-marks-b");
  std::string runA = Open(0, a), runB = Open(1, b), againA = Open(0, a);
  using Marked = std::vector<std::pair<std::string, std::int64_t>>;
  Finish(0, a, runA, 500, 40);
  EXPECT_EQ(Marks(0), (Marked{{a, 40}}));
  Finish(1, b, runB, 900, 60);
  EXPECT_EQ(Marks(0), (Marked{{a, 40}})) << "the other process's, not yet";
  Top(0, b);  // the kept rows read again for b's own row
  EXPECT_EQ(Marks(0), (Marked{{b, 60}, {a, 40}})) << "the marks are those of the kept top";
  EXPECT_EQ(Marks(1), (Marked{{b, 60}, {a, 40}}));
  Finish(0, a, againA, 100, 55);
  EXPECT_EQ(Marks(0), (Marked{{b, 60}, {a, 55}})) << "a height this process raised";
  EXPECT_EQ(Marks(1), (Marked{{b, 60}, {a, 40}})) << "the other's, not yet";
  now_ += kAge;
  EXPECT_EQ(Marks(1), (Marked{{b, 60}, {a, 55}})) << "within the age";
}

TEST_F(HotReadsOfTwoProcesses, TheConsolesTitleDataReachesItsProcessAtOnceAndTheOtherWithinTheAge) {
  json record = InitialUserData(0);
  ASSERT_EQ(InitialUserData(1), record);
  record["initialDiamantitos"] = record["initialDiamantitos"].get<int>() + 50;
  AdminService console(Process(1));
  console.SetTitleData("ops", "InitialUserData", record, "tuning");

  EXPECT_EQ(InitialUserData(1), record) << "the console's own process";
  EXPECT_NE(InitialUserData(0), record);
  now_ += kAge;
  EXPECT_EQ(InitialUserData(0), record);
  EXPECT_EQ(Process(0).ReadTitleData({})["data"].size(), Process(1).ReadTitleData({})["data"].size());
}

}  // namespace
}  // namespace zupi::backend

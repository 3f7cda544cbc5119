// The board's first players as marks in an endless world's climb: the best
// height each reached there in runs the board took, answered with their names
// as the board shows them. Run on every transport and on the cluster.
#include "BackendTestSupport.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

class HeightsContract : public ContractTest {
 protected:
  BackendAnswer Climb(Player& p, std::int64_t points, std::int64_t world, std::int64_t apex) {
    H().AdvanceSeconds(4);
    return H().PlayRun(p, {{"date", "2026.3.7"},
                           {"timePlayed", 30},
                           {"points", points},
                           {"height", apex / 2},
                           {"world", world},
                           {"apex", apex}});
  }
  // (position, name or null, height) of each mark.
  std::vector<std::tuple<int, json, std::int64_t>> Marks(Player& p, std::int64_t world) {
    auto a = p.Call("leaderboard-heights", {{"world", world}});
    EXPECT_TRUE(a.ok) << a.error.message;
    EXPECT_EQ(a.data["world"], world);
    std::vector<std::tuple<int, json, std::int64_t>> out;
    for (const json& row : a.data["rows"]) out.emplace_back(row["position"], row["displayName"], row["height"]);
    return out;
  }
};

TEST_P(HeightsContract, TheBoardsFirstThreeMarkTheirBestHeightInTheWorldAskedAndTheRestAreLeftOut) {
  Player first = H().Login("device-heights-1"), second = H().Login("device-heights-2");
  Player third = H().Login("device-heights-3"), fourth = H().Login("device-heights-4");
  ASSERT_TRUE(first.Call("display-name", {{"displayName", "Primera"}}).ok);
  ASSERT_TRUE(second.Call("display-name", {{"displayName", "Segundo"}}).ok);
  struct Run {
    Player* p;
    std::int64_t points, world, apex;
  };
  for (const Run& r : {Run{&first, 9000, 2, 120}, Run{&first, 500, 2, 90}, Run{&first, 400, 1, 60},
                       Run{&second, 8000, 1, 70}, Run{&third, 7000, 2, 50}, Run{&fourth, 100, 2, 200}}) {
    BackendAnswer a = Climb(*r.p, r.points, r.world, r.apex);
    ASSERT_TRUE(a.ok && !a.data.contains("error")) << a.data.dump() << a.error.message;
  }
  using Mark = std::tuple<int, json, std::int64_t>;
  // A lower climb keeps the best; the second player never climbed the
  // forest, and the fourth is not among the first three however high.
  EXPECT_EQ(Marks(fourth, 2), (std::vector<Mark>{{0, "Primera", 120}, {2, nullptr, 50}}));
  EXPECT_EQ(Marks(first, 1), (std::vector<Mark>{{0, "Primera", 60}, {1, "Segundo", 70}}));
  EXPECT_TRUE(Marks(first, 3).empty());

  // Into the first three, out goes the third.
  ASSERT_FALSE(Climb(fourth, 7500, 3, 80).data.contains("error"));
  EXPECT_EQ(Marks(third, 2), (std::vector<Mark>{{0, "Primera", 120}, {2, nullptr, 200}}));
  EXPECT_EQ(Marks(third, 3), (std::vector<Mark>{{2, nullptr, 80}}));
  for (json world : {json(0), json(4), json("2"), json(nullptr)}) {
    EXPECT_EQ(first.Call("leaderboard-heights", {{"world", world}}).error.status, 400) << world;
  }
}

TEST_P(HeightsContract, AClimbIsAFigureOfTheReportHeldToTheCeilingAndOlderReportsKeepNone) {
  Player p = H().Login("device-heights-ceiling");
  for (json bad : {json{{"world", 0}, {"apex", 40}}, json{{"world", 4}, {"apex", 40}},
                   json{{"world", 1}, {"apex", 100 + 10 * 30 + 1}}}) {
    json report = {{"date", "2026.3.7"}, {"timePlayed", 30}, {"points", 900}, {"height", 20}};
    report.update(bad);
    BackendAnswer a = H().PlayRun(p, report);
    EXPECT_TRUE(a.data.contains("error")) << bad;
  }
  EXPECT_EQ(H().Rows("world_heights"), 0);
  EXPECT_EQ(H().Rows("run_reports"), 0);
  H().AdvanceSeconds(4);
  ASSERT_FALSE(H().PlayRun(p, {{"timePlayed", 30}, {"points", 900}, {"height", 20}}).data.contains("error"));
  EXPECT_TRUE(Marks(p, 1).empty()) << "a report without a world marks nothing";
  EXPECT_EQ(H().Rows("world_heights"), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, HeightsContract, ::testing::ValuesIn(ContractTransports()), TransportName);

}  // namespace
}  // namespace zupi::backend::testing

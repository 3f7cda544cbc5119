// The leaderboard scene against the in-process service: the board's two
// shapes (the player in the top 40, and far below it), the offline scene, the
// statistics panel's figures and bars, and the records behind them.
#include <gtest/gtest.h>

#include <cmath>

#include "leaderboard/AdsInfoStatistics.h"
#include "leaderboard/LeaderBoard.h"
#include "leaderboard/LeaderBoardItemVisual.h"
#include "leaderboard/LeaderBoardTestScreen.h"
#include "leaderboard/PlayerStatistics.h"
#include "platform/input/Input.h"
#include "platform/ui/BarChart.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/OnlineFixture.h"

namespace {

using namespace zupi;
using P = ProfsAndPrefs;

// Plays runs against the service as several players, opens the leaderboard scene and compares its
// rows, labels and layout with the ranks those scores must give. Runs have to be reported before
// OpenBoard, because the scene asks for its data while it loads and Drain lets those answers
// arrive. The signed-in player's id comes from the login, so LoginAs precedes any Report for that
// player. The statistics arithmetic and the bar chart are tested directly, without a scene or a
// service.
class LeaderBoardTest : public testsupport::OnlineTest {
 protected:
  // Another player with a name, an avatar and one run of `points`.
  void SeedPlayer(int i, int points) {
    std::string id = service->Login("seed-" + std::to_string(i), true, false)["playerId"];
    service->ChangeDisplayName(id, "Jugador " + std::to_string(i));
    // The avatar numbers cycle through 01 to 08, so seed 0 gets avatar01 and seed 8 gets it again.
    service->SetAvatarUrl(id, "avatar0" + std::to_string(1 + i % 8));
    Report(id, points);
  }
  // The given seconds are a minimum, raised when the score or height needs more, with both
  // divisions rounding up. 9000 points need (4000 + 1499) / 1500 = 3 s and a height of 400 needs
  // (300 + 9) / 10 = 30 s. Up to 5000 points and a height of 100 cost no time.
  void Report(const std::string& playerId, int points, int seconds = 0, int height = 0) {
    // The service takes only runs whose play time could have scored them, and
    // only play it has seen the time pass for.
    seconds = std::max({seconds, (points - 5000 + 1499) / 1500, (height - 100 + 9) / 10});
    // The run is opened before the clock moves, so that the time passes inside it. The extra
    // second keeps the claimed play time below what the service has seen.
    std::string run = service->StartRun(playerId)["runId"];
    AdvanceService(seconds + 1);
    nlohmann::json r = service->RunCloudFunction(
        playerId, "UpdatePartidaData",
        {{"timePlayed", seconds}, {"numEnemiesKills", 0}, {"points", points}, {"height", height}, {"runId", run}},
        false);
    // A fatal assertion leaves only this helper, and the calling test carries on, so a rejected
    // run can also cause later failures about ranks.
    ASSERT_FALSE(r.contains("error")) << r.dump();
  }
  // The first step lets the scene send its requests, Drain waits for the answers and the last
  // three steps let the rows be built and laid out. The result is null when the scene has no
  // board, so callers check it before use.
  LeaderBoard* OpenBoard() {
    EXPECT_TRUE(eng->LoadSceneNow("LeaderScene"));
    Step();
    Drain();
    Step(3);
    return world().FindObjectOfType<LeaderBoard>();
  }
  // A label also counts as hidden when a parent is inactive or the reference is empty, so tests
  // compare what a player would see and not just the stored text.
  static std::string Label(const engine::Ref<engine::Text>& t) {
    return t && t->gameObject()->activeInHierarchy() ? t->text : std::string("(hidden)");
  }
  // How far the row's centre sits from the middle of the scroll view, in screen pixels.
  static float OffCentre(LeaderBoard* board, LeaderBoardItemVisual* row) {
    // Screen rectangles are only current after a layout pass, so one is forced before they are
    // read.
    engine::Canvas::ForceUpdateCanvases();
    engine::Rect view = board->ScrollRectGO->GetComponent<engine::RectTransform>()->screenRect();
    engine::Rect r = row->GetComponent<engine::RectTransform>()->screenRect();
    return std::abs((r.y + r.height / 2) - (view.y + view.height / 2));
  }
};

TEST_F(LeaderBoardTest, PlayerInTheTopFortyGetsOneRowPerEntryMedalsAndIsCentred) {
  // Seeds 0 to 3 score 9000 down to 8700 and seeds 4 to 10 score 4600 down to 4000. The player's
  // 6000 falls in the gap, with four seeds ahead and seven behind.
  for (int i = 0; i < 11; ++i) SeedPlayer(i, i < 4 ? 9000 - 100 * i : 5000 - 100 * i);
  ASSERT_TRUE(LoginAs("me"));
  Report(P::LoginBackendId, 6000);  // fifth of twelve
  LeaderBoard* board = OpenBoard();
  ASSERT_NE(board, nullptr);

  ASSERT_EQ(board->rows().size(), 12u) << "no separator and no rows around the player";
  for (size_t i = 0; i < board->rows().size(); ++i) {
    LeaderBoardItemVisual* row = board->rows()[i].get();
    int rank = static_cast<int>(i) + 1;
    SCOPED_TRACE(rank);
    // The first three ranks show a medal in place of the number, so exactly one of the two is
    // visible in every row.
    bool medal = rank <= 3;
    EXPECT_EQ(row->Insignia->gameObject()->activeSelf(), medal);
    if (medal) {
      EXPECT_EQ(row->Insignia->sprite->name(), "leader/insignia0" + std::to_string(rank));
    }
    EXPECT_EQ(Label(row->LeaderBoardPosition), medal ? "(hidden)" : std::to_string(rank));
    // Both sides are compared on every row, so a tint on a wrong row fails just as a missing one
    // on the player's row does.
    EXPECT_EQ(row->GetComponent<engine::Image>()->color == LeaderBoardItemVisual::kPlayerTint, rank == 5);
  }
  EXPECT_EQ(board->playerRow(), board->rows()[4].get());
  EXPECT_EQ(board->rows()[0]->LeaderBoardName->text, "Jugador 0");
  EXPECT_EQ(board->rows()[0]->LeaderBoardPoints->text, "9000");
  EXPECT_EQ(board->rows()[0]->ProfileImg->sprite->name(), "avatars/avatar01") << "avatar by its id";
  EXPECT_EQ(board->rows()[4]->LeaderBoardName->text, "Zupi_" + P::LoginBackendId.substr(0, 8))
      << "a player without a display name still has a name on the board";
  Step(30);  // the view stays where it was put
  EXPECT_LT(OffCentre(board, board->playerRow()), 3.f);
}

// A name stored before the service's rules (markup) is drawn as written, and
// the longest name the rules allow ends in "…" before the score.
TEST_F(LeaderBoardTest, NamesAreDrawnAsWrittenAndStayInTheirRow) {
  // W is among the widest letters, which makes 25 of them a hard case for the width of the name
  // box.
  const std::string longest(25, 'W'), markup = "<size=999>XX</size>";
  SeedPlayer(1, 7000);
  SeedPlayer(2, 6500);
  std::string id = service->Login("seed-long", true, false)["playerId"];
  service->ChangeDisplayName(id, longest);
  Report(id, 6800);
  std::string old = service->Login("seed-old", true, false)["playerId"];
  // The markup name goes straight into storage, since ChangeDisplayName applies the rules that
  // such an old name does not meet.
  service->GetStorage().Transact([&](zupi::backend::StorageTx& tx) { tx.SetDisplayName(old, markup, "old"); });
  Report(old, 6900);
  ASSERT_TRUE(LoginAs("me"));
  LeaderBoard* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->rows().size(), 4u) << "the player has no run yet";

  engine::Canvas::ForceUpdateCanvases();
  for (const auto& r : board->rows()) {
    engine::Text* name = r->LeaderBoardName.get();
    engine::Text* points = r->LeaderBoardPoints.get();
    SCOPED_TRACE(name->text);
    engine::Rect box = name->rectTransform()->screenRect();
    // Screen pixels per layout unit. The text is laid out at this scale so that its width and
    // height can be compared with the screen rectangle.
    float scale = box.width / name->rectTransform()->rect().width;
    const engine::Text::Layout& l = name->LayoutAt(scale);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_LE(l.width, box.width + 0.5f) << "inside its box";
    EXPECT_LE(l.height, box.height + 0.5f);
    const engine::Text::Layout& p = points->LayoutAt(scale);
    engine::Rect pointsBox = points->rectTransform()->screenRect();
    // The name is measured from the left edge of its box and the score back from the right edge of
    // its own, so the two texts may not overlap even if their boxes do.
    EXPECT_LT(box.x + l.width, pointsBox.xMax() - p.width) << "the name ends before the score starts";
    // If the size tag were obeyed, a piece would be far larger than the label's 28 units. Looking
    // at the pieces catches this even where the line still fits.
    for (const engine::Text::Piece& piece : l.pieces) {
      EXPECT_FALSE(piece.isSprite);
      EXPECT_LE(piece.px, std::lround(28 * scale)) << "no larger than the label's own size";
    }
  }
  const engine::Text* oldRow = board->rows()[1]->LeaderBoardName.get();   // 6900 points
  const engine::Text* longRow = board->rows()[2]->LeaderBoardName.get();  // 6800
  // The component keeps the full name, and the shortening happens only in the layout, so the
  // stored text can be compared exactly.
  EXPECT_EQ(longRow->text, longest);
  EXPECT_EQ(oldRow->text, markup);
  EXPECT_FALSE(oldRow->richText);
}

TEST_F(LeaderBoardTest, PlayerFiftySeventhGetsTheTopFortyASeparatorAndTheRowsAroundFromFortyOne) {
  // Seeds 0 to 55 score 100000 down to 94500, all above the player's 94400. The extra 50 puts seed
  // 56 at 94350 instead of level with the player, so the rank does not hang on how a tie is
  // broken.
  for (int i = 0; i < 59; ++i) SeedPlayer(i, 100000 - 100 * i - (i >= 56 ? 50 : 0));
  ASSERT_TRUE(LoginAs("me"));
  Report(P::LoginBackendId, 100000 - 100 * 56);  // between seed 55 and seed 56: rank 57 of 60
  LeaderBoard* board = OpenBoard();
  ASSERT_NE(board, nullptr);

  const auto& rows = board->rows();
  // The service centres 15 rows on the player as the board's end allows: ranks 46..60.
  ASSERT_EQ(rows.size(), 40u + 1u + 15u);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(Label(rows[static_cast<size_t>(i)]->LeaderBoardPosition), i < 3 ? "(hidden)" : std::to_string(i + 1));
  // The separator takes index 40, right after the forty top rows, and belongs to no rank. It is an
  // ordinary row with its medal and number hidden and its images made transparent, so it still
  // takes up its height in the list.
  LeaderBoardItemVisual* separator = rows[40].get();
  EXPECT_EQ(separator->LeaderBoardName->text, "...........");
  EXPECT_EQ(separator->LeaderBoardPoints->text, "");
  EXPECT_FALSE(separator->Insignia->gameObject()->activeSelf());
  EXPECT_EQ(Label(separator->LeaderBoardPosition), "(hidden)");
  EXPECT_EQ(separator->GetComponent<engine::Image>()->color.a, 0.f);
  EXPECT_EQ(separator->ProfileImg->color.a, 0.f);
  // From here the index and the rank differ by 5: index 41 is rank 46 and index 55 is rank 60,
  // which puts the player's 57 at index 52.
  for (int i = 41; i < 56; ++i)
    EXPECT_EQ(Label(rows[static_cast<size_t>(i)]->LeaderBoardPosition), std::to_string(i + 5));
  ASSERT_NE(board->playerRow(), nullptr);
  EXPECT_EQ(Label(board->playerRow()->LeaderBoardPosition), "57");
  EXPECT_EQ(board->playerRow()->GetComponent<engine::Image>()->color, LeaderBoardItemVisual::kPlayerTint);
  Step(30);
  EXPECT_LT(OffCentre(board, board->playerRow()), 3.f);
}

TEST_F(LeaderBoardTest, OfflineShowsTheErrorLineNoRowsNoStatisticsAndBackStillWorks) {
  // Not logged in: the scene asks nothing of the service.
  LeaderBoard* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(engine::Log::Contains("LB: not login or no internet conection, return to MainMenu"));
  EXPECT_TRUE(board->rows().empty());
  // Checked apart from the row list, so that an object left in the scroll area without being
  // registered as a row is noticed too.
  EXPECT_EQ(board->LeaderBoardScrollable->children().size(), 0u);
  EXPECT_FALSE(board->StatisticsButton->activeSelf());
  EXPECT_FALSE(board->StatisticsPanel->activeSelf());
  EXPECT_TRUE(board->OfflineNotice->activeSelf());
  // The press goes through the input system by the button's path, so the button itself must be
  // present and working while offline.
  ASSERT_TRUE(engine::Input::InjectPress("CanvasLeader/btnVolver"));
  Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(LeaderBoardTest, BackKeyClosesTheStatisticsPanelFirstThenLeaves) {
  ASSERT_TRUE(LoginAs("me"));
  LeaderBoard* board = OpenBoard();
  // Press and release each get their own frame, so the second call counts as a new key press and
  // not as the same key still held.
  auto pressBack = [this] {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Step();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Step();
  };
  board->ShowStatisticsPanel();
  pressBack();
  EXPECT_FALSE(board->StatisticsPanel->activeSelf());
  // The first press must be used up by the panel. If it also reached the scene, the player would
  // leave the board at once.
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LeaderScene");
  pressBack();
  Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

// ---- statistics --------------------------------------------------------------------------

TEST(AdsInfoStatisticsTest, DerivedFiguresOfThePanel) {
  struct Case {
    int plays, days, points, height, time;
    float perDay, pointsPerRun, heightFigure, timeFigure;
  };
  // The divisions drop the remainder: 10 runs in 4 days give 2 and 1005 points in 10 runs give
  // 100. Height and time are divided by the runs per day, not by the runs: 300 / 2 = 150 and 600 /
  // 2 = 300. With no days recorded, 3 runs count as 3 a day, so 30 / 3 = 10 and 60 / 3 = 20.
  for (Case c : {Case{10, 4, 1005, 300, 600, 2, 100, 150, 300},  // 10 runs in 4 days: 2 a day
                 Case{3, 0, 90, 30, 60, 3, 30, 10, 20},          // no days recorded: one day
                 Case{3, 4, 90, 30, 60, 0, 30, 0, 0},            // less than a run a day: 0, not a division by 0
                 Case{0, 0, 0, 0, 0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.plays << " runs, " << c.days << " days");
    AdsInfoStatistics s = AdsInfoStatistics::FromJson({{"NumTotalPlays", c.plays},
                                                       {"diferentDays", c.days},
                                                       {"points", c.points},
                                                       {"height", c.height},
                                                       {"totalTime", c.time},
                                                       {"heightToday", 7},
                                                       {"NumTotalPlaysToday", 1}});
    EXPECT_EQ(s.GetNumPlayed().total, c.perDay);
    EXPECT_EQ(s.GetPoints().total, c.pointsPerRun);
    EXPECT_EQ(s.GetHeight().total, c.heightFigure);
    // The figure for today is handed on undivided, unlike the total beside it.
    EXPECT_EQ(s.GetHeight().today, 7);
    EXPECT_EQ(s.GetExperience().total, c.timeFigure);
    EXPECT_EQ(s.GetAbility().total, 10);
    // The total is a constant 10, while today's figure is only held to the range 3 to 9, so no
    // exact value may be relied on.
    EXPECT_GE(s.GetAbility().today, 3);
    EXPECT_LE(s.GetAbility().today, 9);
  }
}

TEST(PlayerStatisticsTest, LogMarlizeValueIsALogScaleOfTenClampedAtBothEnds) {
  struct Case {
    float min, max, value, expected;
  };
  // The expected values fit 10 * log(value + 1) / log(max + 1) for a minimum of 0: 99 of 999 gives
  // 10 * 2 / 3 = 6.667. Values above the maximum stay at 10, and a range of no width gives 0
  // instead of dividing by log(1) = 0.
  for (Case c : {Case{0, 999, 99, 6.667f}, Case{0, 999, 999, 10}, Case{0, 999, 5000, 10}, Case{0, 999, 0, 0},
                 Case{0, 1, 1, 10}, Case{0, 0, 5, 0}}) {
    EXPECT_NEAR(PlayerStatistics::LogMarlizeValue(c.min, c.max, c.value), c.expected, 0.01f)
        << c.min << ".." << c.max << " at " << c.value;
  }
}

TEST_F(LeaderBoardTest, StatisticsPanelFillsItsLabelsGrowsItsBarsAndRegrowsThemWhenShownAgain) {
  std::string other = service->Login("seed-best", true, false)["playerId"];
  // One run only, so this player's averages are the run itself: 900 points and a height of 400,
  // the best in both.
  Report(other, 900, 0, 400);
  ASSERT_TRUE(LoginAs("me"));
  P::playerName = "Perrito";
  RunFor(60);
  // The 40 s here and the 20 s of the next run are above the minimum Report would set (10 s and 0
  // s), so they are kept and the total is exactly 60.
  Report(P::LoginBackendId, 300, 40, 200);
  RunFor(30);
  Report(P::LoginBackendId, 700, 20, 100);  // 2 runs today: 500 a run, height 300 / 2, 60 s / 2
  LeaderBoard* board = OpenBoard();
  EXPECT_TRUE(board->StatisticsButton->activeSelf()) << "the player has statistics";
  EXPECT_TRUE(board->StatisticsButton->GetComponentByName("Heartbeat")->enabled()) << "and it pulses";

  board->ShowStatisticsPanel();
  // The panel asks for its figures once it is shown, so a step and a drain must come before its
  // labels are read.
  Step();
  Drain();
  auto* stats = world().FindObjectOfType<PlayerStatistics>();
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(stats->m_isReady);
  EXPECT_EQ(stats->tfPlayerName->text, "Perrito");
  EXPECT_EQ(stats->tfLeyendPlayerName->text, "Perrito");
  EXPECT_EQ(stats->tfEndurance->text, "10");
  EXPECT_EQ(stats->tfPoints->text, "500");
  EXPECT_EQ(stats->tfHeight->text, "150 m") << "the bar's own figure, with its unit";
  EXPECT_EQ(stats->tfAbility->text, "2 al día");
  EXPECT_EQ(stats->tfExperience->text, "0:30");

  // Each bar ends at its mark: the figure on the log scale of the best of all
  // players; a figure ahead of the second best stops at 90 %.
  const BestRecordPF& r = stats->m_datosRecordsCloudScript;
  // The best values are averages per player, not single runs: the signed-in player's best run of
  // 700 appears nowhere, only the average of 500 as second best.
  EXPECT_EQ(r.aditivePoints, 900);
  EXPECT_EQ(r.aditivePoints_second, 500);
  EXPECT_EQ(r.mainResultPoints, 400);
  EXPECT_EQ(r.mainResultPoints_second, 150);
  // This comes to about 9.14 of 10, which is above the 90 % mark. The bar may go there because the
  // figure is not ahead of the second best but equal to it, so a cap applied too widely would fail
  // here. The height comes to about 8.37.
  const float points = PlayerStatistics::LogMarlizeValue(0, 900, 500);
  const float height = PlayerStatistics::LogMarlizeValue(0, 400, 150);
  EXPECT_NEAR(stats->m_barsAnim[1].to, points, 1e-4f) << "second best: not ahead of it";
  EXPECT_NEAR(stats->m_barsAnim[2].to, height, 1e-4f);
  RunFor(4);
  engine::BarChart* chart = stats->bc.get();
  ASSERT_EQ(chart->shownValues().size(), 5u);
  EXPECT_FALSE(stats->m_animatingBars);
  for (size_t i = 0; i < 5; ++i) {
    // A bar stops on the first step that reaches its mark and is not pulled back, so it may end
    // slightly above it but never below.
    EXPECT_GE(chart->shownValues()[i], stats->m_barsAnim[i].to);
    EXPECT_LT(chart->shownValues()[i], stats->m_barsAnim[i].to + 0.25f) << "stops the step past its mark";
  }
  // Each bar keeps the colour of what it measures: no two alike.
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = i + 1; j < 5; ++j) EXPECT_NE(chart->shownColors()[i], chart->shownColors()[j]) << i << " " << j;

  // The panel is hidden and shown again without reloading the scene, so stats and chart remain the
  // same objects and must restart their own animation.
  board->HideStatisticsPanel();
  Step();
  board->ShowStatisticsPanel();
  Step();
  EXPECT_TRUE(stats->m_animatingBars);
  // One step after showing, the bar must be under half its mark, about 4.6. A bar still standing
  // at its old height of 9.14 would fail.
  EXPECT_LT(chart->shownValues()[1], 0.5f * points) << "the bar grows again from 0";
  EXPECT_NE(chart->shownColors()[1], chart->shownColors()[2]);
  RunFor(4);
  EXPECT_GE(chart->shownValues()[1], stats->m_barsAnim[1].to);
}

// ---- the chart -------------------------------------------------------------------------

TEST(BarChartTest, DrawsTheDataSetAsOfTheLastRedrawRequestAndPlacesBarsInTheirSlots) {
  engine::BarChart chart;
  chart.values = {2, 5};
  chart.colors = {engine::Color::White()};
  EXPECT_EQ(chart.data().EntryCount(), 2);
  // Edits through data() stay pending until Invalidate, and shownValues keeps returning the last
  // set that was requested. Writing to entry 2 of a two-entry set extends it.
  chart.data().Entry(0).value = 8;
  chart.data().Entry(2).value = 4;  // a third bar
  EXPECT_EQ(chart.shownValues(), (std::vector<float>{2, 5})) << "nothing changes before the request";
  chart.Invalidate();
  EXPECT_EQ(chart.shownValues(), (std::vector<float>{8, 5, 4}));

  engine::Rect area{0, 0, 300, 100};
  chart.barWidth = 0.5f;
  // Slot 1 starts at 100 and the bar of 50 is centred in it, so x = 100 + (100 - 50) / 2 = 125. A
  // value of 5 fills half the height because the axis ends at 10.
  engine::Rect v = chart.BarRect(1, 5, area, 3);  // vertical: slot 100 wide, bar 50, half height
  EXPECT_FLOAT_EQ(v.x, 125);
  EXPECT_FLOAT_EQ(v.width, 50);
  EXPECT_FLOAT_EQ(v.height, 50);
  // Values outside the axis are cut to its ends: 99 fills the whole height of 100 and -3 draws
  // nothing, so a bar never leaves its area or gets a negative height.
  EXPECT_FLOAT_EQ(chart.BarRect(0, 99, area, 3).height, 100) << "clamped to the axis";
  EXPECT_FLOAT_EQ(chart.BarRect(0, -3, area, 3).height, 0);
  chart.horizontal = true;
  // The slots are now stacked and y grows upwards: bar 0 has the slot from 200 to 300 and starts
  // at 200 + 25 = 225. The value runs along the width, so 10 on an axis of 10 fills all 200.
  engine::Rect h = chart.BarRect(0, 10, {0, 0, 200, 300}, 3);  // bar 0 in the top slot
  EXPECT_FLOAT_EQ(h.y, 225);
  EXPECT_FLOAT_EQ(h.width, 200);
}

}  // namespace

namespace {

TEST_F(LeaderBoardTest, DeveloperScreenShowsTheRawAnswerOfEveryCall) {
  ASSERT_TRUE(LoginAs("me"));
  Report(P::LoginBackendId, 1234);
  ASSERT_TRUE(eng->LoadSceneNow("LeaderTestScene"));
  Step();
  auto* screen = world().FindObjectOfType<LeaderBoardTestScreen>();
  ASSERT_NE(screen, nullptr);
  // This one button starts all four calls, and the entries are complete only after the drain.
  ASSERT_TRUE(engine::Input::InjectPress("CanvasLeaderTest/btnTodo"));
  Step();
  Drain();
  ASSERT_EQ(screen->entries().size(), 4u);
  std::string all;
  for (const std::string& e : screen->entries()) all += e + "\n";
  // Only fragments are searched for, because the full answers also carry values such as player ids
  // that the test does not fix.
  EXPECT_NE(all.find("top: {\"rows\": [{"), std::string::npos) << all;
  EXPECT_NE(all.find("\"value\": 1234"), std::string::npos) << all;
  EXPECT_NE(all.find("around: {\"rows\": [{"), std::string::npos) << all;
  EXPECT_NE(all.find("adsData: {\"data\": {\"adsData\": "), std::string::npos) << all;
  EXPECT_NE(all.find("GetBestRecordsLeaderBoards: {\"function\""), std::string::npos) << all;
  // Position 0 means that the text begins with the first call's answer, so a newest-first order
  // would fail.
  EXPECT_EQ(screen->output->text.find("top: "), 0u) << "shown on the screen, oldest first";
}

}  // namespace

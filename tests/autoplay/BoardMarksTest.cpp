// The board's first three players as marks in an endless run's climb, against
// the in-process service: each at the height that player reached in this
// world, named as the board names them, the player's own place left to "Tu
// récord"; a mark passed swells unless "Menos movimiento"; none with
// "Fantasma" off or without the service.
#include <gtest/gtest.h>

#include "autoplay/BoardMarks.h"
#include "autoplay/RunGhost.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "support/OnlineFixture.h"

namespace {

using namespace zupi;
using P = ProfsAndPrefs;

class BoardMarksTest : public testsupport::OnlineTest {
 protected:
  void TearDown() override {
    MotionSettings::SetReducedMotion(false);
    OnlineTest::TearDown();
  }
  // An endless run of the city (world 1) with its report's climb.
  void Climb(const std::string& playerId, int points, int apex) {
    std::string run = service->StartRun(playerId)["runId"];
    AdvanceService(31);
    nlohmann::json r = service->RunCloudFunction(
        playerId, "UpdatePartidaData",
        {{"timePlayed", 30}, {"points", points}, {"height", 5}, {"world", 1}, {"apex", apex}, {"runId", run}}, false);
    ASSERT_FALSE(r.contains("error")) << r.dump();
  }
  std::string Seed(const std::string& device, const std::string& name, int points, int apex) {
    std::string id = service->Login(device, true, false)["playerId"];
    if (!name.empty()) service->ChangeDisplayName(id, name);
    Climb(id, points, apex);
    return id;
  }
  BoardMarks* StartRun() {
    EXPECT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    Step();
    Drain();
    Step();
    engine::GameObject* hud = world().FindWithTag("GameCanvasHud");
    return hud ? hud->GetComponent<BoardMarks>() : nullptr;
  }
  static bool LineUp(BoardMarks* m, int place) { return m->marks[size_t(place)]->gameObject()->activeSelf(); }
};

TEST_F(BoardMarksTest, TheFirstThreeAreMarkedAtTheirHeightsAndThePlayersOwnPlaceIsTuRecord) {
  Seed("first", "Ana Sol", 9000, 60);
  ASSERT_TRUE(LoginAs("me"));
  Climb(P::LoginBackendId, 8000, 40);
  const std::string unnamed = Seed("third", "", 7000, 25);
  Seed("fourth", "Cuarto", 100, 90);
  BoardMarks* marks = StartRun();
  ASSERT_NE(marks, nullptr);

  ASSERT_TRUE(marks->marked(0));
  EXPECT_FLOAT_EQ(marks->markedHeight(0), 60);
  EXPECT_EQ(marks->names[0]->text, "Ana Sol");
  EXPECT_FALSE(marks->names[0]->richText) << "a player's name is never markup";
  EXPECT_FALSE(marks->marked(1)) << "no second line for the player's own place";
  EXPECT_FALSE(LineUp(marks, 1));
  ASSERT_TRUE(marks->marked(2));
  EXPECT_FLOAT_EQ(marks->markedHeight(2), 25);
  EXPECT_EQ(marks->names[2]->text, "Zupi_" + unnamed.substr(0, 8)) << "as the board shows one without a name";
  // No best run kept on this device: "Tu récord" stands at the board's height.
  const RunGhost* ghost = marks->GetComponent<RunGhost>();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->lineShown());
  EXPECT_TRUE(ghost->bestLine->gameObject()->activeSelf());

  // The lines keep to their heights in the world: the higher one stands higher
  // on the screen, and both are far above it at the start, so neither is drawn.
  Step(2);
  EXPECT_GT(marks->marks[0]->anchoredPosition.y, marks->marks[2]->anchoredPosition.y);
  EXPECT_FALSE(LineUp(marks, 0));
  EXPECT_FALSE(LineUp(marks, 2));
}

TEST_F(BoardMarksTest, APassedMarkSwellsOnceUnlessMotionIsReduced) {
  ASSERT_TRUE(LoginAs("me"));
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    MotionSettings::SetReducedMotion(reduced);
    BoardMarks* marks = StartRun();
    ASSERT_NE(marks, nullptr);
    const float heroY = engine::FindWithTag("Player")->transform().position().y;
    marks->Show({{0, "other", "Ana", heroY + 3}, {1, "another", "Bea", heroY - 0.5f}});
    Step(1);
    EXPECT_FALSE(marks->passed(0));
    EXPECT_TRUE(marks->passed(1));
    Step(int(marks->swellSeconds * 60 / 2));
    const float mid = marks->marks[1]->sizeDelta.y;
    Step(int(marks->swellSeconds * 60));
    EXPECT_FLOAT_EQ(marks->marks[1]->sizeDelta.y, marks->lineHeight) << "settled back";
    if (reduced)
      EXPECT_FLOAT_EQ(mid, marks->lineHeight);
    else
      EXPECT_GT(mid, marks->lineHeight + 5);
  }
}

TEST_F(BoardMarksTest, NoMarksWithFantasmaOffOrWithoutALogin) {
  Seed("first", "Ana", 9000, 60);
  for (bool loggedIn : {false, true}) {
    SCOPED_TRACE(loggedIn);
    if (loggedIn) {
      ASSERT_TRUE(LoginAs("me"));
      P::ghostOff = true;
    }
    BoardMarks* marks = StartRun();
    ASSERT_NE(marks, nullptr);
    Step(3);
    for (int place = 0; place < BoardMarks::kMarks; ++place) {
      EXPECT_FALSE(marks->marked(place));
      EXPECT_FALSE(LineUp(marks, place));
    }
  }
}

}  // namespace

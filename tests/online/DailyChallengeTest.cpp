// The daily challenge played as a player plays it, against the in-process
// service: the menu's button and its line, the day's world and seed, the
// HUD's badge with the service's word on each attempt, and the day's board
// in "Récords" beside the all-time one.
#include <gtest/gtest.h>

#include "DailyChallenge.h"
#include "Text.h"
#include "frontend/DailyChallengeButton.h"
#include "frontend/MenuFunctionallity.h"
#include "leaderboard/LeaderBoard.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "profile/DailyRun.h"
#include "run/AcelerometerInput.h"
#include "support/OnlineFixture.h"

namespace {

using namespace zupi;
using P = ProfsAndPrefs;

class DailyChallengeTest : public testsupport::OnlineTest {
 protected:
  // The fixture's fixed seed would win over the day's, as --seed does.
  void SetUp() override {
    OnlineTest::SetUp();
    // Has to come after the base SetUp, which is where the fixed seed is set.
    engine::Random::ClearForcedSeed();
  }
  // The run and what is known about today's attempt are static; left as they are, the next test
  // could start with its attempt already used.
  void TearDown() override {
    DailyRun::End();
    DailyRun::AttemptKnown(DailyRun::TodayUtc(), false);
    OnlineTest::TearDown();
  }
  // "(hidden)" stands for three cases: no object at the path, no text on it, or the object or one
  // of its parents being inactive. A mistyped path therefore reads like a hidden label.
  std::string Label(const char* path) {
    engine::GameObject* go = world().Find(path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t && go->activeInHierarchy() ? t->text : "(hidden)";
  }
  std::string MenuLine() { return Label("/CanvasMenu/GameContent/btnReto/Status"); }
  std::string Badge() { return Label("/CanvasHUD/TopBar/DailyBadge/Status"); }

  // From the menu into the day's run, as the button does.
  void StartDailyFromMenu() {
    // The first Step lets the menu run, Drain brings in the service's answers and the second Step
    // lets the menu show them. The time after the button leaves room for the change of scene. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
    Step();
    Drain();
    Step();
    world().FindObjectOfType<MenuFunctionallity>()->PlayDailyChallenge();
    RunFor(0.7f);
    Step();
  }
  // Scores, plays a while and falls out of the view; the report is answered.
  void PlayAndFall(int points) {
    RunFor(2.0f);
    // The score is set directly instead of being climbed for. The hero is then placed 6 units
    // below the camera's centre and already falling, so two steps are enough for the death to be
    // noticed.
    P::currentPoints = points;
    engine::GameObject* hero = world().FindWithTag("Player");
    engine::Vector3 cam = world().FindWithTag("MainCamera")->transform().position();
    hero->transform().SetPosition({0, cam.y - 6, 0});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -5});
    Step(2);
    ASSERT_TRUE(hero->GetComponent<AcelerometerInput>()->IsZupiDead());
    // The report leaves from the outbox once the end-of-run presentation saved it.
    RunFor(1.5f);
    Drain();
    Step();
  }
  // Asks the service directly, so the check does not depend on what the client shows.
  nlohmann::json DailyRows(std::int64_t day) {
    return service->ReadLeaderboard(backend::DailyBoardName(day), 0, 10)["rows"];
  }
};

TEST_F(DailyChallengeTest, TheFirstAttemptOfTheDayCountsTheNextIsPractice) {
  ASSERT_TRUE(LoginAs("device-daily"));
  const std::int64_t today = DailyRun::TodayUtc();
  const backend::DailyChallenge day = backend::DailyChallengeOf(today);

  StartDailyFromMenu();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), DailyRun::WorldScene(day.world));
  EXPECT_EQ(engine::Random::lastSeed(), day.seed) << "the day's column";
  EXPECT_EQ(Label("/CanvasHUD/TopBar/DailyBadge/Title"), "Reto del día");
  EXPECT_EQ(Badge(), "Cuenta");
  PlayAndFall(900);
  EXPECT_EQ(Badge(), "¡Contado!") << "the service's word, over the end-of-run window";
  ASSERT_EQ(DailyRows(today).size(), 1u);
  EXPECT_EQ(DailyRows(today)[0]["value"], 900);

  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/panelHUD/endlessPointModal/btnMenu"));
  RunFor(0.2f);
  Step();
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_FALSE(DailyRun::Active());
  EXPECT_EQ(MenuLine(), "Ya jugado hoy: práctica");

  // The second score, 2500, is higher than the first on purpose: if practice counted, the day's
  // row would rise from 900. The all-time board has one row per player with the best score, so it
  // shows 2500.
  StartDailyFromMenu();
  EXPECT_EQ(engine::Random::lastSeed(), day.seed) << "practice climbs the same column";
  EXPECT_EQ(Badge(), "Práctica");
  PlayAndFall(2500);
  EXPECT_EQ(Badge(), "Práctica");
  ASSERT_EQ(DailyRows(today).size(), 1u);
  EXPECT_EQ(DailyRows(today)[0]["value"], 900) << "practice never enters the board";
  nlohmann::json main = service->ReadLeaderboard(backend::kMainLeaderboard, 0, 10)["rows"];
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0]["value"], 2500) << "but it is a run like any other";
}

TEST_F(DailyChallengeTest, TheMenuSaysTheDaysAttemptIsToPlayAndAnEndlessRunIsNoDailyRun) {
  ASSERT_TRUE(LoginAs("device-daily-menu"));
  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  Step();
  Drain();
  Step();
  EXPECT_EQ(MenuLine(), "¡Cuenta hoy!");
  world().FindObjectOfType<MenuFunctionallity>()->PlayEndlessGame();
  RunFor(0.7f);
  Step();
  EXPECT_FALSE(DailyRun::Active());
  EXPECT_EQ(Badge(), "(hidden)");
}

TEST_F(DailyChallengeTest, RecordsShowsTodaysBoardApartFromTheAllTimeOne) {
  const std::int64_t today = DailyRun::TodayUtc();
  const backend::DailyChallenge day = backend::DailyChallengeOf(today);
  // Plays a run for another player directly on the service. A daily run makes the same claim of
  // date, seed and world at its start and in its report; an ordinary one sends none. The service's
  // clock moves on 10 seconds between the two, enough to cover the 5 seconds of play reported.
  auto report = [&](const std::string& device, const std::string& name, int points, bool daily) {
    std::string id = service->Login(device, true, false)["playerId"];
    service->ChangeDisplayName(id, name);
    nlohmann::json claim = {{"date", backend::GameDate(today)}, {"seed", day.seed}, {"world", day.world}};
    std::string run = service->StartRun(id, "", daily ? claim : nlohmann::json())["runId"];
    AdvanceService(10);
    nlohmann::json r = {{"timePlayed", 5}, {"points", points}, {"height", 20}, {"runId", run}};
    if (daily) r["daily"] = claim;
    ASSERT_FALSE(service->RunCloudFunction(id, "UpdatePartidaData", r).contains("error"));
  };
  report("daily-a", "Ana", 3000, true);
  report("daily-b", "Bruno", 4000, true);
  // Carla has the highest score but no daily claim, so she would head the day's board if the two
  // were mixed. Bruno comes before Ana there by points, although Ana reported first.
  report("daily-c", "Carla", 9000, false);
  // This player has no run and so adds no row: the all-time board shows the three reported ones.
  ASSERT_TRUE(LoginAs("me"));
  ASSERT_TRUE(eng->LoadSceneNow("LeaderScene"));
  Step();
  Drain();
  Step(3);
  LeaderBoard* board = world().FindObjectOfType<LeaderBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->rows().size(), 3u) << "the all-time board first";

  board->ShowDailyBoard();
  Drain();
  Step(3);
  EXPECT_EQ(board->statistic(), backend::DailyBoardName(today));
  ASSERT_EQ(board->rows().size(), 2u);
  EXPECT_EQ(board->rows()[0]->LeaderBoardName->text, "Bruno");
  EXPECT_EQ(board->rows()[1]->LeaderBoardName->text, "Ana");
  EXPECT_FALSE(board->DailyTab->GetComponent<engine::Selectable>()->interactable) << "the tab on show";
  EXPECT_TRUE(board->MainTab->GetComponent<engine::Selectable>()->interactable);

  // Going back must bring the third row in again, which shows that the rows are replaced with each
  // change of tab.
  board->ShowMainBoard();
  Drain();
  Step(3);
  EXPECT_EQ(board->rows().size(), 3u);
}

}  // namespace

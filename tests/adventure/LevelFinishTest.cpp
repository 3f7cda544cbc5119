// Progress through an adventure level and its finish: the mark on the bar,
// the stars recorded, the next level unlocked, the balloons, the way back
// to the map, and the stars still there after a restart.
#include <gtest/gtest.h>

#include "AdventureFixture.h"
#include "adventure/AdventureProgresMark.h"
#include "adventure/BallonsEndLevel.h"
#include "adventure/BallonsGenerator.h"
#include "adventure/TutorialBoxTrigger.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "profile/Outbox.h"
#include "run/AcelerometerInput.h"
#include "run/GameModeController.h"

using namespace zupi;

namespace adventuretest {
namespace {

// A level reduced to what the mark needs: the camera naming world 1 and a
// level, the hero held in place, a start at 0, a finish at 10 and a bar
// 100 units long.
class ProgressTest : public AdventureTest {
 protected:
  void Make(int level) {
    std::string json = R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "orthographicSize": 2.6666667},
        {"type": "GameModeController", "modeOfGame": 1, "world": 1, "level": )" +
                       std::to_string(level) + R"(}]},
      {"template": "Zupi", "name": "Zupi", "position": [0, 0]},
      {"name": "WorldStartPoint", "position": [0, 0]},
      {"name": "WorldEndPoint", "position": [0, 10]},
      {"name": "Bar", "position": [5, 0], "children": [
        {"name": "Start", "position": [0, -50]},
        {"name": "End", "position": [0, 50]},
        {"name": "Mark", "position": [0, -50], "components": [{"type": "AdventureProgresMark",
          "start": "/Bar/Start", "end": "/Bar/End",
          "worldStartPoint": "/WorldStartPoint", "worldEndPoint": "/WorldEndPoint"}]}]}])";
    Build(json.c_str());
    hero = world().Find("/Zupi");
    hero->GetComponent<engine::Rigidbody2D>()->SetIsKinematic(true);  // stays where he is put
    mark = world().Find("/Bar/Mark")->GetComponent<AdventureProgresMark>();
    Step();
  }
  void HeroAt(float y) {
    hero->transform().SetPosition({0, y, 0});
    Step();
  }
  engine::GameObject* hero = nullptr;
  AdventureProgresMark* mark = nullptr;
};

TEST_F(ProgressTest, TheMarkClimbsWithTheHeroAndNeverGoesBack) {
  Make(1);
  EXPECT_FLOAT_EQ(mark->transform().localPosition().y, -50);
  HeroAt(3);
  EXPECT_NEAR(mark->percentage, 0.3f, 1e-5f);
  EXPECT_NEAR(mark->transform().localPosition().y, -20, 1e-3f);
  HeroAt(6);
  for (float y : {2.f, -4.f, 5.9f}) {
    HeroAt(y);
    EXPECT_NEAR(mark->percentage, 0.6f, 1e-5f) << "after falling to " << y;
    EXPECT_NEAR(mark->transform().localPosition().y, 10, 1e-3f);
  }
  EXPECT_FALSE(mark->completed);
  EXPECT_TRUE(ProfsAndPrefs::unblockedWorldLevels.empty());
}

TEST_F(ProgressTest, FinishingRecordsTheStarsUnlocksTheNextLevelSavesAndGoesBackToTheMap) {
  for (int level : {1, 9, 10}) {
    ProfsAndPrefs::unblockedWorldLevels.clear();
    world().DestroyEverything();  // a fresh world for each level
    Make(level);
    size_t loads = engine::SceneManager::LoadedHistory().size();
    size_t reports = Outbox::Entries().size();
    HeroAt(10.2f);
    ASSERT_TRUE(mark->completed) << level;
    int stars = mark->starsEarned();
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
    std::vector<WorldLevelStars> expected{{1, level, stars}};
    if (level < 10) expected.push_back({1, level + 1, 0});  // a world has ten levels
    EXPECT_EQ(ProfsAndPrefs::unblockedWorldLevels, expected) << level;
    EXPECT_EQ(ProfsAndPrefs::DecodeLevels(eng->store().GetString("unblockedWorldLevels")), expected) << "saved at once";

    // Climbing on and falling back change nothing more.
    HeroAt(14);
    HeroAt(3);
    EXPECT_EQ(ProfsAndPrefs::unblockedWorldLevels, expected);

    RunFor(1.1f);
    EXPECT_EQ(Outbox::Entries().size(), reports + 1) << "the run report goes out after a second";
    EXPECT_EQ(engine::SceneManager::LoadedHistory().size(), loads) << "the points window comes first";
    RunFor(2.5f + 4.f);
    ASSERT_EQ(engine::SceneManager::LoadedHistory().size(), loads + 1);
    EXPECT_EQ(engine::SceneManager::LoadedHistory().back(), "AdventureMain");
  }
}

TEST_F(ProgressTest, FinishingAgainNeverLowersStarsEarnedBefore) {
  ProfsAndPrefs::UnblockWorldLevel(1, 4, 3);
  ProfsAndPrefs::UnblockWorldLevel(1, 5, 2);
  Make(4);
  HeroAt(11);
  ASSERT_TRUE(mark->completed);
  EXPECT_EQ(ProfsAndPrefs::GetUnblockedLevelsWorld(1), (std::vector<LevelStars>{{4, 3}, {5, 2}}));
}

TEST_F(ProgressTest, AHeroWhoDiedOnTheWayFinishesNothing) {
  Make(2);
  hero->GetComponent<AcelerometerInput>()->m_ZupiDie = true;
  HeroAt(12);
  EXPECT_FALSE(mark->completed);
  EXPECT_TRUE(ProfsAndPrefs::unblockedWorldLevels.empty());
}

TEST_F(AdventureTest, BalloonsRiseOnceWhenTheHeroReachesTheFinish) {
  Camera();
  Build(R"([
    {"template": "Zupi", "name": "Zupi", "position": [0, -3]},
    {"name": "Bone", "position": [0.5, -3], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.05}]},
    {"name": "Gate", "position": [0, 2], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [3.6, 0.4]},
      {"type": "BallonsGenerator", "ballons": ["@Ballon_red", "@Ballon_blue"]}]}])");
  auto* rb = world().Find("/Zupi")->GetComponent<engine::Rigidbody2D>();
  // Something that is not the hero passes through first: nothing happens.
  world().Find("/Bone")->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 10});
  rb->gravityScale = 0;
  RunFor(0.7f);
  EXPECT_TRUE(world().FindObjectsOfType<BallonsEndLevel>().empty());

  rb->SetVelocity({0, 8});
  RunFor(0.8f);
  std::vector<BallonsEndLevel*> balloons = world().FindObjectsOfType<BallonsEndLevel>();
  ASSERT_EQ(balloons.size(), 12u);
  EXPECT_EQ(rb->velocity().y, 0) << "his jump stops at the finish";
  std::vector<float> y0;
  for (BallonsEndLevel* b : balloons) {
    EXPECT_TRUE(b->setted);
    EXPECT_GE(b->m_speed, 0.8f);
    EXPECT_LE(b->m_speed, 2.2f);
    EXPECT_LE(std::abs(b->transform().position().x), 1.8f);
    y0.push_back(b->transform().position().y);
    EXPECT_LT(y0.back(), 2 - 4.5f + 0.8f * 2.2f) << "they start below the view";
  }
  RunFor(1.f);
  for (size_t i = 0; i < balloons.size(); ++i)
    EXPECT_NEAR(balloons[i]->transform().position().y - y0[i], balloons[i]->m_speed * 1.f, 0.05f);

  // Through the gate again: it has fired.
  world().Find("/Zupi")->transform().SetPosition({0, 1, 0});
  rb->SetVelocity({0, 8});
  RunFor(0.5f);
  EXPECT_EQ(world().FindObjectsOfType<BallonsEndLevel>().size(), 12u);
}

// The whole way with the real scenes: the map, level 1 finished, the map
// again with level 2 open, and the same after a restart.
TEST_F(AdventureTest, LevelOneFinishedOpensLevelTwoOnTheMapAndTheStarsStayAfterARestart) {
  OpenMap();
  ASSERT_TRUE(engine::Input::InjectPress("CanvasMap/Levels/Level01"));
  Step(3);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureLevel1");
  // No tutorial in the way: the hero is put where the test needs him.
  for (TutorialBoxTrigger* t : world().FindObjectsOfType<TutorialBoxTrigger>()) engine::Destroy(t->gameObject());
  engine::Time::SetTimeScale(1);
  auto* mark = world().FindObjectOfType<AdventureProgresMark>();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(world().Find("/CanvasHUD/ProgressBar")->activeSelf());
  engine::GameObject* hero = world().FindWithTag("Player");
  float finish = world().Find("/WorldEndPoint")->transform().position().y;
  hero->transform().SetPosition({0, finish + 0.05f, 0});
  hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
  Step(2);
  ASSERT_TRUE(mark->completed);
  int stars = mark->starsEarned();
  // A finished level cannot be lost any more: dropping out of view, he lives.
  hero->transform().SetPosition({0, finish - 8, 0});
  hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -5});
  RunFor(1.f);
  EXPECT_FALSE(hero->GetComponent<AcelerometerInput>()->IsZupiDead());
  RunFor(2.5f + 4.2f);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureMain");
  Step(2);
  std::vector<int> shown{stars, 0, -1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(MapStars(), shown);

  Restart();
  OpenMap();
  EXPECT_EQ(MapStars(), shown);
}

}  // namespace
}  // namespace adventuretest

namespace adventuretest {
namespace {

TEST_F(AdventureTest, ThePausePanelOfALevelLeadsBackToTheMap) {
  ASSERT_TRUE(eng->LoadSceneNow("AdventureLevel2"));
  world().FindWithTag("Player")->GetComponent<engine::Rigidbody2D>()->SetIsKinematic(true);
  Step(2);
  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/TopBar/btnPause"));
  Step(2);
  ASSERT_EQ(engine::Time::timeScale(), 0.f);
  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/BlockingPanel/btnMenu"));
  Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureMain");
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace adventuretest

// Faults found playing a run: freezes that outlive the run, a pause undone by
// the death stars, Escape on a desktop, the bones button, the points window's
// rows and the bath-tub death sound.
#include <gtest/gtest.h>

#include "actors/BaseEnemy.h"
#include "platform/KeyValueStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"
#include "run/GameHUD.h"
#include "support/GameFixture.h"

using namespace zupi;
using engine::Input;
using engine::KeyCode;
using engine::Time;

namespace {

// Each test plays frames of a real LevelAutoGenerator scene, acts on the hero or the HUD through
// taps, keys or direct calls, and then reads the outcome. What ties them together is state that
// outlives any one object: the time scale, the injected input, the ProfsAndPrefs counters and the
// key-value store. A pause, the death stars and the continue offer can each hold the time scale at
// 0, so several tests check who may set it back to 1. SetUp takes one step after the load, so the
// scene has run a frame before a test touches it.
class RunFaultsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    hero = world().FindWithTag("Player");
    ai = hero->GetComponent<AcelerometerInput>();
    hud = world().FindWithTag("GameCanvasHud")->GetComponent<GameHUD>();
    Step();
  }
  void TearDown() override {
    // The override is static and would otherwise reach the next test when an ASSERT ends this one
    // before its own clearing line.
    Input::ClearPlatformOverride();
    GameTest::TearDown();
  }
  // The key is down for one frame and up for the next, so a second call counts as a fresh press
  // and not as a key still held.
  void TapKey(KeyCode key) {
    Input::InjectKey(key, true);
    Step();
    Input::InjectKey(key, false);
    Step();
  }
  engine::GameObject* Panel() { return world().Find("/CanvasHUD/BlockingPanel"); }
  engine::GameObject* hero = nullptr;
  AcelerometerInput* ai = nullptr;
  GameHUD* hud = nullptr;
};

TEST_F(RunFaultsTest, EveryScenePlaysAtTimeScaleOneWhateverFrozeTheLastOne) {
  // The phone's back key during a pause, and during the death stars.
  for (bool stars : {false, true}) {
    // Each pass ends in MainMenu, so the run is loaded again. The hero and hud found in SetUp
    // belong to the scene this load replaces, hence the fresh lookups below.
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    Step();
    if (stars) {
      world().FindWithTag("Player")->GetComponent<AcelerometerInput>()->MakeFall(
          AcelerometerInput::fallCause::enemyCollision, nullptr);
    } else {
      world().FindWithTag("GameCanvasHud")->GetComponent<GameHUD>()->PauseStartToggle();
    }
    ASSERT_EQ(Time::timeScale(), 0.f);
    Input::InjectKey(KeyCode::Escape, true);  // (makes the input system, which clears the override)
    Input::SetPlatformOverride(engine::RuntimePlatform::Android);
    Step(2);
    Input::InjectKey(KeyCode::Escape, false);
    Input::ClearPlatformOverride();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu") << stars;
    EXPECT_EQ(Time::timeScale(), 1.f) << stars;
  }
  // Any other way into a scene too.
  Time::SetTimeScale(0);
  // The scale was just set to 0 by hand, so a 1 after the load can only come from the change of
  // scene. The step gives the requested load a frame to happen.
  engine::SceneManager::LoadScene("LevelAutoGenerator");
  Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelAutoGenerator");
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(RunFaultsTest, APauseTakenDuringTheDeathStarsLastsUntilResumed) {
  ai->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
  Step(10);
  hud->PauseStartToggle();
  ASSERT_TRUE(Panel()->activeSelf());
  eng->RunFrames(150);  // 2.5 s of real time, past the stars' 1.5 s
  EXPECT_EQ(Time::timeScale(), 0.f) << "the stars must not undo the pause";
  EXPECT_TRUE(Panel()->activeSelf());
  hud->PauseStartToggle();
  EXPECT_EQ(Time::timeScale(), 1.f);
  // Two more frames after resuming show that nothing left over from the stars freezes the game
  // again.
  Step(2);
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(RunFaultsTest, EscapeOnADesktopPausesAndResumes) {
  TapKey(KeyCode::Escape);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "LevelAutoGenerator") << "the run is not abandoned";
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_FALSE(hud->m_GameRuning);
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(hud->m_GameRuning);

  // Not while the continue offer holds the game frozen: resuming would unfreeze it.
  hud->ShowModalWindowContinue();
  Time::SetTimeScale(0);
  // Two taps are needed: if Escape toggled the pause here, the second one would resume and put the
  // scale back to 1, which the last check would catch.
  TapKey(KeyCode::Escape);
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(RunFaultsTest, BonesRemoveTheEnemiesInViewOnePerBone) {
  engine::Vector3 at = hero->transform().position();
  std::vector<engine::GameObject*> enemies;
  // Two in view, one far above it.
  for (float dy : {1.5f, 2.f, 30.f})
    enemies.push_back(engine::Instantiate(engine::Resources::Load("EnemyPatrol"), at + engine::Vector3{1.2f, dy, 0}));
  Step();
  // One bone more than there are enemies in view, so the one left (3 - 2 = 1) shows that a bone is
  // paid per enemy removed, not per press or per bone held.
  ProfsAndPrefs::numItemsBones = 3;
  hud->PowerUp1();
  EXPECT_TRUE(enemies[0]->markedForDestroy());
  EXPECT_TRUE(enemies[1]->markedForDestroy());
  EXPECT_FALSE(enemies[2]->markedForDestroy()) << "out of view: untouched";
  EXPECT_EQ(ProfsAndPrefs::numItemsBones, 1);
  EXPECT_EQ(eng->store().GetInt("numItemsBones"), 1) << "saved";
}

TEST_F(RunFaultsTest, BonesWithNothingInViewSpendAndSaveNothing) {
  ProfsAndPrefs::numItemsBones = 3;
  hud->PowerUp1();
  EXPECT_EQ(ProfsAndPrefs::numItemsBones, 3);
  // The missing key proves more than an unchanged count would: not even the same value was
  // written.
  EXPECT_FALSE(eng->store().HasKey("numItemsBones"));
}

TEST_F(RunFaultsTest, ThePointsWindowShowsTimeAndEnemies) {
  RunFor(3.2f);
  // Set before the fall, so the count is already in place when the window opens.
  ProfsAndPrefs::numEnemyesKilledInLevel = 4;
  ai->MakeFall(AcelerometerInput::fallCause::outOfbounds, nullptr);
  // Longer than the 1.1 s of the fall, so the window is open by the time it is read. The clock
  // shows whole seconds: 3.2 + 1.1 = 4.3 reads as 00:04.
  RunFor(1.5f);
  engine::GameObject* window = world().Find("/CanvasHUD/panelHUD/endlessPointModal");
  ASSERT_TRUE(window->activeInHierarchy());
  auto value = [&](const char* row) {
    return window->FindChild(std::string(row) + "/Value")->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(value("Time"), "00:04") << "3.2 s, then 1.1 s of the fall";
  EXPECT_EQ(value("Enemies"), "4");
  // The distance depends on how the run went, so only its presence is checked.
  EXPECT_FALSE(value("Distance").empty());
}

TEST_F(RunFaultsTest, TheHeroHasTheBathTubSound) {
  ASSERT_NE(ai->bathTubeSound, nullptr) << "bath-tub and black-hole deaths play it";
  EXPECT_EQ(ai->bathTubeSound->name(), "bath_tub");
}

}  // namespace

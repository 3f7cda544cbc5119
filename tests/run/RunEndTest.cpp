// The camera's bottom-edge kill and the end of the run: one death, report,
// save, the points window and its buttons ("Otra vez", "Menú"), or the menu
// after a long idle.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backgrounds/SpriteTrailRenderer.h"
#include "platform/KeyValueStore.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/Outbox.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "support/GameFixture.h"

using namespace zupi;

namespace {

// Loads a real level for each test, ends the run through the camera's edge, a direct MakeFall or
// the throw at the screen, and follows the result through the outbox, the store and the active
// scene. A death is logged and reported at once, while the save and the points window come after a
// short presentation, so the tests advance time in measured steps and check both sides of each
// moment. The death log is static and is cleared before the level loads.
class RunEndTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AcelerometerInput::deathLog.clear();
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    hero = world().FindWithTag("Player");
    ai = hero->GetComponent<AcelerometerInput>();
    follow = world().FindWithTag("MainCamera")->GetComponent<CameraFollow>();
    Step();
  }
  // Drops the hero far below the view, falling.
  void Plunge() {
    engine::Vector3 cam = world().FindWithTag("MainCamera")->transform().position();
    hero->transform().SetPosition({0, cam.y - 6, 0});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -5});
  }
  engine::GameObject* hero = nullptr;
  AcelerometerInput* ai = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(RunEndTest, NoCameraKillInTheFirstHalfSecond) {
  // The same plunge kills in the next test, where 0.6 s pass first; here only a few frames have
  // run since the level loaded.
  Plunge();
  Step(3);
  EXPECT_FALSE(ai->IsZupiDead());
}

TEST_F(RunEndTest, FallingOutOfViewKillsOnceThenReportsSavesShowsPointsAndGoesToTheMenu) {
  RunFor(0.6f);
  // Set before the fall, because the report is written at death and has to carry this score.
  ProfsAndPrefs::currentPoints = 1200;
  Plunge();
  Step(2);
  ASSERT_TRUE(ai->IsZupiDead());
  EXPECT_TRUE(follow->m_ZupiHasFallOutsideDown);
  EXPECT_EQ(AcelerometerInput::deathLog, (std::vector<std::string>{"camera"}));
  ASSERT_FALSE(Outbox::Empty()) << "the run report waits in the outbox (offline)";
  EXPECT_EQ(Outbox::Entries().front().kind, Outbox::Kind::runReport);
  nlohmann::json report = nlohmann::json::parse(Outbox::Entries().front().body);
  EXPECT_EQ(report["points"], 1200);
  EXPECT_EQ(report.value("offline", false), true) << "the service never opened the run";
  // The entry and the report inside it carry the same id, so both name one run.
  EXPECT_EQ(report["runId"], Outbox::Entries().front().requestId);
  EXPECT_FALSE(eng->store().HasKey("maxPoints")) << "saved only after the 1.1 s presentation";
  EXPECT_FALSE(eng->store().HasKey(Outbox::kStoreKey)) << "the outbox is saved with the profile";

  // The dead hero keeps falling out of view: no second death.
  Plunge();
  // With the two frames above this stays just under the 1.1 s presentation; the 0.2 s that follow
  // cross it, and only then are the profile and outbox in the store.
  RunFor(1.0f);
  EXPECT_EQ(AcelerometerInput::deathLog.size(), 1u);
  RunFor(0.2f);
  EXPECT_EQ(eng->store().GetInt("maxPoints"), 1200);
  EXPECT_TRUE(eng->store().HasKey(Outbox::kStoreKey));
  engine::GameObject* endless = world().Find("/CanvasHUD/panelHUD/endlessPointModal");
  ASSERT_NE(endless, nullptr);
  EXPECT_TRUE(endless->activeInHierarchy()) << "the points window is up";
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelAutoGenerator");
  RunFor(3.1f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelAutoGenerator") << "the window waits for the player";
  // A touch now and then keeps it; left alone it goes to the menu.
  engine::Input::InjectTouch(engine::TouchPhase::Began, {10, 10});
  // The finger stays down for these 20 s, and the idle wait starts over when it lifts.
  RunFor(20.f);
  engine::Input::InjectTouch(engine::TouchPhase::Ended, {10, 10});
  RunFor(20.f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LevelAutoGenerator");
  // Now 32 s have passed since the finger lifted: 20 s were too few to leave for the menu, 32 are
  // enough.
  RunFor(12.f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(RunEndTest, TheWindowsButtonsStartTheSameWorldAgainOrGoToTheMenu) {
  for (const char* scene : {"ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(eng->LoadSceneNow(scene));
    Step();
    RunFor(0.6f);
    // The player is looked up again because the fixture's pointers belong to the level loaded in
    // SetUp, not to this one.
    world().FindWithTag("Player")->GetComponent<AcelerometerInput>()->MakeFall(AcelerometerInput::fallCause::camera,
                                                                               nullptr);
    RunFor(3.f);
    ASSERT_TRUE(world().Find("/CanvasHUD/panelHUD/endlessPointModal")->activeInHierarchy());
    // Read before the press, since the new run raises the counter by one.
    int played = ProfsAndPrefs::numEndlessPlayedInSession;
    ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/panelHUD/endlessPointModal/btnOtraVez"));
    RunFor(0.2f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scene) << "a new run in the same world";
    EXPECT_EQ(ProfsAndPrefs::numEndlessPlayedInSession, played + 1);
    EXPECT_FALSE(world().Find("/CanvasHUD/panelHUD/endlessPointModal")->activeInHierarchy());
    EXPECT_FALSE(world().FindWithTag("Player")->GetComponent<AcelerometerInput>()->IsZupiDead());
  }
  // The run ended here is the one "Otra vez" started in the last pass of the loop, so this also
  // shows that a restarted run can end normally.
  world().FindWithTag("Player")->GetComponent<AcelerometerInput>()->MakeFall(AcelerometerInput::fallCause::camera,
                                                                             nullptr);
  RunFor(3.f);
  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/panelHUD/endlessPointModal/btnMenu"));
  RunFor(0.2f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(RunEndTest, MakeFallPassesTheGateOnce) {
  // Three calls with two causes leave one entry in the log: the first death closes the gate,
  // whatever cause comes later.
  ai->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
  ai->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
  EXPECT_EQ(AcelerometerInput::deathLog.size(), 1u);
  EXPECT_TRUE(ai->IsZupiDead());
  ai->MakeFall(AcelerometerInput::fallCause::camera, nullptr);
  EXPECT_EQ(AcelerometerInput::deathLog.size(), 1u);
  // The stars freeze the game for 1.5 s of real time.
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // At 60 frames a second 95 frames are about 1.58 s, just past the freeze. They are counted as
  // frames because game time stands still while the scale is 0.
  eng->RunFrames(95);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(RunEndTest, ThrownAtTheScreenBreaksTheGlassAndReturnsToTheMenu) {
  RunFor(0.6f);
  ai->LaunchToCamera();
  engine::GameObject* glass = world().Find("/Main Camera/CristalRoto");
  ASSERT_NE(glass, nullptr);
  // Long enough for the flight to the screen; the renderer's enabled flag tells that the glass has
  // broken.
  RunFor(0.8f);
  EXPECT_TRUE(glass->GetComponent<engine::SpriteRenderer>()->enabled())
      << "the glass breaks when he reaches the screen";
  RunFor(2.6f);
  EXPECT_TRUE(engine::Log::Contains("Salimos tras mostrar cristal roto"));
  // The points window follows the glass, so its button can be pressed only after this further
  // wait.
  RunFor(3.2f);
  ASSERT_TRUE(engine::Input::InjectPress("CanvasHUD/panelHUD/endlessPointModal/btnMenu"));
  RunFor(0.2f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(RunEndTest, TheImmunityTrailFollowsTheImmunity) {
  auto* trail = hero->GetComponent<SpriteTrailRenderer>();
  ASSERT_NE(trail, nullptr);
  Step();
  EXPECT_FALSE(trail->enabled());
  // The flag is set directly, without a pickup, and the trail must follow it within one frame,
  // both on and off.
  ai->m_haveInmunity = true;
  Step();
  EXPECT_TRUE(trail->enabled());
  ai->m_haveInmunity = false;
  Step();
  EXPECT_FALSE(trail->enabled());
}

}  // namespace

// The tutorial pop-up's real-time wait, and the level actions that run once
// the watched objects are gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdventureFixture.h"
#include "adventure/ActionWhenNull.h"
#include "adventure/BaseAdventureAction.h"
#include "adventure/TutorialBoxTrigger.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"
#include "run/GameHUD.h"

using namespace zupi;

namespace adventuretest {

// An action that counts how often it runs.
class CountingAction : public BaseAdventureAction {
  ZUPI_COMPONENT(CountingAction)
 public:
  void DoAdventureAction() override { ++calls; }
  int calls = 0;
};
// Registration lets the JSON scenes below create the component by its type name.
ZUPI_REGISTER(CountingAction)

namespace {

class TutorialTest : public AdventureTest {
 protected:
  // The base fixture comes first, since the world it prepares is used here. The input system and
  // the camera are requested before Build, ahead of the trigger and the hero waking up.
  void SetUp() override {
    AdventureTest::SetUp();
    engine::InputSystem::Get();
    Camera();
    // The hero floats into the trigger from below.
    Build(R"([
      {"template": "Zupi", "name": "Zupi", "position": [0, -1]},
      {"name": "Tip", "position": [0, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [3.6, 0.3]},
        {"type": "TutorialBoxTrigger", "tutorialPopUp": "/Canvas/PopUp",
         "textToShow": "Inclina el móvil__para moverte"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "PopUp", "active": false, "components": [{"type": "RectTransform"}], "children": [
          {"name": "Window", "components": [{"type": "RectTransform"}], "children": [
            {"name": "Message", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Toca"}]}]}]}]}])");
    // Without gravity the hero keeps his 3 units per second. He starts at y = -1 and the trigger's
    // lower edge is at -0.15, so he reaches it in less than 0.3 s.
    rb = world().Find("/Zupi")->GetComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->SetVelocity({0, 3});
    tip = world().Find("/Tip")->GetComponent<TutorialBoxTrigger>();
    popUp = world().Find("/Canvas/PopUp");
  }
  // Frames of real time (the game clock stands still meanwhile).
  void RealSeconds(float s) { Step(static_cast<int>(s / dt + 0.5f)); }
  // Each phase uses the same screen point, so a Began and its later Ended describe one finger that
  // does not move.
  void Touch(engine::TouchPhase phase) { engine::Input::InjectTouch(phase, {270, 480}); }
  // Frames until the hero sets the pop-up off.
  void UntilShown() {
    // The limit of 60 frames ends the loop even if the trigger never fires; callers therefore
    // assert isShowing() afterwards.
    for (int i = 0; i < 60 && !tip->isShowing(); ++i) Step();
  }

  // Plain pointers into the world built by SetUp. They stay valid because no test of this fixture
  // loads another scene or destroys these objects.
  engine::Rigidbody2D* rb = nullptr;
  TutorialBoxTrigger* tip = nullptr;
  engine::GameObject* popUp = nullptr;
};

TEST_F(TutorialTest, TheHeroFreezesTheGameWithTheTextUntilATouchAfterOneRealSecond) {
  // A finger already down from steering stays down the whole time.
  Touch(engine::TouchPhase::Began);
  UntilShown();
  ASSERT_TRUE(tip->isShowing());
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // The double underscore in textToShow arrives as a line break. Only Message receives the text,
  // while Hint keeps its own.
  EXPECT_EQ(world().Find("/Canvas/PopUp/Window/Message")->GetComponent<engine::Text>()->text,
            "Inclina el móvil\npara moverte");
  EXPECT_EQ(world().Find("/Canvas/PopUp/Window/Hint")->GetComponent<engine::Text>()->text, "Toca");
  // Taken once the game is frozen. With a time scale of 0 nothing may be added to either value, so
  // both are compared exactly.
  float frozenAt = engine::Time::time();
  engine::Vector3 heroAt = world().Find("/Zupi")->transform().position();

  RealSeconds(0.9f);
  EXPECT_TRUE(tip->isShowing()) << "the held touch does not close it within the first real second";
  EXPECT_EQ(engine::Time::time(), frozenAt);
  EXPECT_EQ(world().Find("/Zupi")->transform().position().y, heroAt.y) << "the game stands still";

  // Together with the 0.9 s before, this makes 1.1 s of real time, just past the one-second wait.
  // The finger held since before the pop-up is enough to close it; no new touch is needed.
  RealSeconds(0.2f);
  EXPECT_FALSE(tip->isShowing());
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Touch(engine::TouchPhase::Ended);
  Step(2);

  // It fires once: back down and up through it again shows nothing.
  world().Find("/Zupi")->transform().SetPosition({0, -1, 0});
  // In 0.6 s at 3 units per second the hero travels 1.8 units, from -1 to 0.8, and so crosses the
  // whole trigger again.
  rb->SetVelocity({0, 3});
  RunFor(0.6f);
  EXPECT_FALSE(tip->isShowing());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(TutorialTest, AfterItClosedATouchNoLongerUnfreezesTheGame) {
  UntilShown();
  ASSERT_TRUE(tip->isShowing());
  // The wait runs out with no finger down, so the pop-up is closed by the touch that follows.
  RealSeconds(1.2f);
  Touch(engine::TouchPhase::Began);
  Step(2);
  Touch(engine::TouchPhase::Ended);
  Step(2);
  ASSERT_FALSE(tip->isShowing());
  // The game is paused later: a tap on the screen must not resume it.
  engine::Time::SetTimeScale(0);
  // A trigger still listening for its closing touch would set the time scale back to 1 here.
  Touch(engine::TouchPhase::Began);
  Step(3);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  Touch(engine::TouchPhase::Ended);
  Step();
}

TEST_F(AdventureTest, ActionWhenNullFiresOnceAfterTheLastWatchedObjectIsGone) {
  // Each watcher names its own object as the action, so the CountingAction beside it counts that
  // watcher alone.
  Build(R"([
    {"name": "E1"}, {"name": "E2"}, {"name": "E3"},
    {"name": "Watch", "components": [{"type": "CountingAction"},
      {"type": "ActionWhenNull", "objectsToWatch": ["/E1", "/E2", "/E3"], "action": "/Watch"}]},
    {"name": "Nothing", "components": [{"type": "CountingAction"},
      {"type": "ActionWhenNull", "objectsToWatch": [], "action": "/Nothing"}]},
    {"name": "Unset", "components": [{"type": "CountingAction"},
      {"type": "ActionWhenNull", "objectsToWatch": ["", null], "action": "/Unset"}]}])");
  auto calls = [&](const char* path) { return world().Find(path)->GetComponent<CountingAction>()->calls; };

  // The two runs bracket the half second: 0.45 s is still too early, 0.55 s is past it.
  RunFor(0.45f);
  EXPECT_EQ(calls("/Nothing") + calls("/Unset"), 0) << "no check in the first half second";
  RunFor(0.1f);
  EXPECT_EQ(calls("/Nothing"), 1) << "an empty list fires after half a second";
  EXPECT_EQ(calls("/Unset"), 1) << "entries never set count as gone";

  // The objects go in the order E1, E3, E2, so losing the last one in the list is not enough to
  // fire. The half-second waits leave time for a check after each loss.
  engine::Destroy(world().Find("/E1"));
  RunFor(0.5f);
  engine::Destroy(world().Find("/E3"));
  RunFor(0.5f);
  EXPECT_EQ(calls("/Watch"), 0) << "one of the three is still there";
  engine::Destroy(world().Find("/E2"));
  // Two frames are enough now, so the half second is a delay at the start and not the interval
  // between later checks.
  Step(2);
  EXPECT_EQ(calls("/Watch"), 1);
  // Each counter already stood at 1, so a sum of 3 after another second means that none ran again.
  RunFor(1.f);
  EXPECT_EQ(calls("/Watch") + calls("/Nothing") + calls("/Unset"), 3) << "each fires once";
}

// The first moments of a real level: the hero bounces into the first card
// before he has any apex.
class FirstCardTest : public AdventureTest {
 protected:
  void Play(const std::string& scene) {
    engine::InputSystem::Get();
    ASSERT_TRUE(eng->LoadSceneNow(scene));
    for (int i = 0; i < 120 && !Showing(); ++i) Step();
    ASSERT_NE(Showing(), nullptr) << scene;
  }
  TutorialBoxTrigger* Showing() {
    for (TutorialBoxTrigger* t : world().FindObjectsOfType<TutorialBoxTrigger>())
      if (t->isShowing()) return t;
    return nullptr;
  }
  // A tap at a screen point (origin bottom-left), a few frames down.
  void Tap(engine::Vector2 at) {
    engine::Input::InjectTouch(engine::TouchPhase::Began, at);
    Step(2);
    engine::Input::InjectTouch(engine::TouchPhase::Ended, at);
    Step(2);
  }
};

TEST_F(FirstCardTest, TheHeightReadsZeroWhileTheHeroHasNone) {
  for (const char* level : {"AdventureLevel1", "AdventureLevel3"}) {
    Play(level);
    RunFor(1.f);  // real time: the card holds the game still
    EXPECT_EQ(world().Find("/CanvasHUD/TopBar/Height/Text")->GetComponent<engine::Text>()->text, GameHUD::HeightText(0))
        << level;
  }
}

TEST_F(FirstCardTest, TheTapThatClosesACardThrowsNoBone) {
  ProfsAndPrefs::currentDiamantitos = 10;
  Play("AdventureLevel1");
  const engine::Vector2 onTheCard{270, 300};
  RunFor(1.2f);
  Tap(onTheCard);
  ASSERT_EQ(Showing(), nullptr);
  RunFor(0.5f);  // past the shots' cadence, so only the card can stop a shot

  // The level's next card, shown as the hero would set it off.
  std::vector<TutorialBoxTrigger*> cards = world().FindObjectsOfType<TutorialBoxTrigger>();
  auto second = std::find_if(cards.begin(), cards.end(), [](TutorialBoxTrigger* t) {
    return t->transform().position().y > 3.f && t->transform().position().y < 4.f;
  });
  ASSERT_NE(second, cards.end());
  (*second)->DoAction();
  RunFor(1.2f);
  int shots = AcelerometerInput::totalShots;
  Tap(onTheCard);
  EXPECT_EQ(Showing(), nullptr) << "the tap closed the card";
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(AcelerometerInput::totalShots, shots) << "and threw nothing";
  EXPECT_EQ(ProfsAndPrefs::currentDiamantitos, 10);

  // With the card gone the same tap is a shot again.
  RunFor(0.5f);
  Tap(onTheCard);
  EXPECT_EQ(AcelerometerInput::totalShots, shots + 1);
  EXPECT_EQ(ProfsAndPrefs::currentDiamantitos, 9);
}

// Level 5's prize: Diamantitos hidden until its three guardians are gone.
TEST_F(AdventureTest, LevelFiveShowsItsGemsOnceItsThreeGuardiansAreGone) {
  ASSERT_TRUE(eng->LoadSceneNow("AdventureLevel5"));
  // The hero waits on the floor, short of the first tutorial.
  world().FindWithTag("Player")->GetComponent<engine::Rigidbody2D>()->SetIsKinematic(true);
  Step();
  std::vector<engine::GameObject*> guards, gems;
  // Walks the whole object list because the gems are still inactive. Objects already marked for
  // destruction are skipped, and the height limit on the parent leaves out guards placed further
  // up the level.
  for (const auto& o : world().objects()) {
    if (o->markedForDestroy()) continue;
    if (o->name == "Guard" && o->parent() && o->parent()->transform().position().y < 6) guards.push_back(o.get());
    if (o->name == "Gem") gems.push_back(o.get());
  }
  // The exact counts keep the loops below from passing on empty lists.
  ASSERT_EQ(guards.size(), 3u);
  ASSERT_EQ(gems.size(), 3u);
  // This is longer than the half second in which ActionWhenNull makes no check, so the gems stay
  // hidden because of the guards and not because of the delay.
  RunFor(0.6f);
  for (engine::GameObject* g : gems) EXPECT_FALSE(g->activeSelf());
  // Only the guards are destroyed, so the gem pointers can still be read afterwards.
  for (engine::GameObject* g : guards) engine::Destroy(g);
  Step(2);
  for (engine::GameObject* g : gems) EXPECT_TRUE(g->activeSelf());
}

}  // namespace
}  // namespace adventuretest

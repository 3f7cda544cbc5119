// The adventure map: buttons from the profile, locked numbering, the
// marker above the highest unlocked level, and what pressing does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AdventureFixture.h"
#include "adventure/AdventureProgresMark.h"
#include "adventure/BallonsGenerator.h"
#include "adventure/TutorialBoxTrigger.h"
#include "platform/Scene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/MotionSettings.h"
#include "run/GameModeController.h"

using namespace zupi;

namespace adventuretest {
namespace {

using MapTest = AdventureTest;

// World-space difference, marker minus button, so a positive y means the marker floats above the
// button wherever that button sits on the map.
engine::Vector3 MarkerOffsetFrom(engine::World& w, engine::GameObject* button) {
  return w.Find("/zupiMark")->transform().position() - button->transform().position();
}

// In MapStars() a locked level reads -1 and an open one its star count, so an empty profile gives
// 0 for level 1 and -1 for the other nine.
TEST_F(MapTest, FreshProfileShowsLevelOneOpenAndTheOthersLockedByTheirNumber) {
  OpenMap();
  EXPECT_EQ(MapStars(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(ProfsAndPrefs::adventureModeOn);
  for (int level = 1; level <= 10; ++level) {
    uiButtonWolrdLevel* b = Button(level);
    EXPECT_EQ(b->GetNumLevel(), level);
    EXPECT_EQ(b->GetComponent<engine::Image>()->sprite, level == 1 ? b->baseOn00 : b->baseOff) << level;
    auto* label = b->gameObject()->FindChild("levelTextField")->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, std::to_string(level));
  }
  // A locked level's number sits 0.12 units left of an unlocked one's.
  engine::Canvas::ForceUpdateCanvases();
  // Measured from the label's own button, so buttons at different places on the map can be
  // compared.
  auto numberX = [&](int level) {
    engine::GameObject* b = Button(level)->gameObject();
    return b->FindChild("levelTextField")->transform().position().x - b->transform().position().x;
  };
  EXPECT_NEAR(numberX(1) - numberX(2), 0.12f, 1e-3f);
  // Both are locked, one with a single digit and one with two: the shift comes from the lock, not
  // from the length of the number.
  EXPECT_NEAR(numberX(2), numberX(10), 1e-4f);

  engine::Vector3 d = MarkerOffsetFrom(world(), Button(1)->gameObject());
  EXPECT_NEAR(d.x, 0, 1e-4f);
  // The y tolerance leaves room for the bobbing; x is held much tighter because the marker does
  // not drift sideways.
  EXPECT_NEAR(d.y, 0.75f, 0.02f) << "above level 1, bobbing a little";
}

TEST_F(MapTest, ShowsTheStarsEarnedAndTheMarkerAboveTheHighestOpenLevel) {
  // `profile` is fed to the profile in the listed order, `shown` holds what MapStars() must return
  // (-1 for locked), and `marker` is a level number counted from 1.
  struct Case {
    std::vector<WorldLevelStars> profile;
    std::vector<int> shown;
    int marker;
  };
  // In the first case levels 2 and 3 are listed twice, first with 0 stars and then with 1 and 2,
  // and the better result shows. In the last case only 9 and 10 are listed, so even level 1 stays
  // locked: it opens by itself for an empty profile, and lower levels are not inferred from higher
  // ones.
  const std::vector<Case> cases = {
      // Finished 1 to 3 (the last with 2 stars): 4 is next, with 0 stars.
      {{{1, 1, 3}, {1, 2, 0}, {1, 2, 1}, {1, 3, 0}, {1, 3, 2}, {1, 4, 0}}, {3, 1, 2, 0, -1, -1, -1, -1, -1, -1}, 4},
      // Other worlds and levels beyond the map have no button; the listed order does not matter.
      {{{1, 2, 0}, {2, 7, 3}, {1, 12, 3}, {1, 1, 1}}, {1, 0, -1, -1, -1, -1, -1, -1, -1, -1}, 2},
      {{{1, 10, 2}, {1, 9, 3}}, {-1, -1, -1, -1, -1, -1, -1, -1, 3, 2}, 10},
  };
  for (const Case& c : cases) {
    // The profile is static and outlives the map scene; without clearing it, levels unlocked by
    // one case would show up in the next.
    ProfsAndPrefs::unblockedWorldLevels.clear();
    for (const auto& e : c.profile) ProfsAndPrefs::UnblockWorldLevel(e.world, e.level, e.stars);
    OpenMap();
    EXPECT_EQ(MapStars(), c.shown);
    engine::Vector3 d = MarkerOffsetFrom(world(), Button(c.marker)->gameObject());
    EXPECT_NEAR(d.x, 0, 1e-4f) << "marker over level " << c.marker;
    EXPECT_NEAR(d.y, 0.75f, 0.02f);
  }
}

TEST_F(MapTest, PressingLoadsOnlyAnUnlockedLevelAndTheBackButtonGoesToTheMenu) {
  OpenMap();
  // The press has to land on the locked button, otherwise staying on the map would prove nothing
  // about the lock.
  ASSERT_TRUE(engine::Input::InjectPress("CanvasMap/Levels/Level02"));
  // The same three frames are enough for the open level below to load, so no change of scene here
  // means the press was refused.
  Step(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureMain") << "level 2 is locked";

  ASSERT_TRUE(engine::Input::InjectPress("CanvasMap/Levels/Level01"));
  Step(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureLevel1");

  OpenMap();
  ASSERT_TRUE(engine::Input::InjectPress("CanvasMapHUD/btnMenu"));
  Step(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

// The map with what its sound manager plays heard through the silent device.
class MapSoundTest : public AdventureTest {
 protected:
  // The device runs on the engine's unscaled time, so playback follows the stepped frames instead
  // of the wall clock.
  void SetUp() override {
    AdventureTest::SetUp();
    ProfsAndPrefs::soundFxOn = true;
    device().SetClock([] { return engine::Time::state().unscaledTime; });
    engine::audio::AudioDevice::Options options;
    options.forceSilent = true;
    device().Open(options);
    device().SetPlayObserver([this](const engine::audio::AudioDevice::PlayEvent& e) { heard.push_back(e.clip); });
  }
  void TearDown() override {
    AdventureTest::TearDown();  // the scene's sources stop while the device is still open
    // The device is a shared instance and the observer captures this fixture, so it must be
    // dropped before the fixture goes away.
    device().SetPlayObserver(nullptr);
    device().Close();
    device().SetClock(nullptr);
  }
  static engine::audio::AudioDevice& device() { return engine::audio::AudioDevice::Instance(); }
  int Heard(const std::string& clip) const { return static_cast<int>(std::count(heard.begin(), heard.end(), clip)); }
  // Clip names in the order they were played.
  std::vector<std::string> heard;
};

TEST_F(MapSoundTest, ALockedLevelAnswersAPressWithTheLockAndAShake) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    MotionSettings::SetReducedMotion(reduced);
    OpenMap();
    // Fetched again on each pass, since reopening the map replaces the buttons.
    auto* rt = Button(2)->GetComponent<engine::RectTransform>();
    const engine::Vector2 home = rt->anchoredPosition;
    // Cleared after the map has opened, so only sounds from the press onwards are counted.
    heard.clear();
    ASSERT_TRUE(engine::Input::InjectPress("CanvasMap/Levels/Level02"));
    // The largest distance from home in either direction, as a shake swings both ways.
    float widest = 0;
    // The whole shake has to fit in these 30 frames, because the button must be exactly home after
    // them.
    for (int frame = 0; frame < 30; ++frame) {
      Step();
      EXPECT_EQ(rt->anchoredPosition.y, home.y);
      widest = std::max(widest, std::abs(rt->anchoredPosition.x - home.x));
    }
    EXPECT_EQ(Heard("lock"), 1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureMain");
    if (reduced)
      EXPECT_EQ(widest, 0.f) << "the sound alone";
    else
      EXPECT_GT(widest, 5.f) << "a shake you can see";
    EXPECT_EQ(rt->anchoredPosition.x, home.x) << "back in its place";
  }
  // An open level says nothing of locks.
  heard.clear();
  ASSERT_TRUE(engine::Input::InjectPress("CanvasMap/Levels/Level01"));
  Step(3);
  EXPECT_EQ(Heard("lock"), 0);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureLevel1");
}

TEST_F(MapTest, AButtonWithoutAProperSceneNameLoadsNothing) {
  OpenMap();
  for (const char* name : {"", "Lvl"}) {
    uiButtonWolrdLevel* b = Button(1);
    // Level 1 is open, so the lock cannot be what stops the load; only the scene name can.
    b->SceneName = name;
    b->LoadSceneAtPress();
    Step(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "AdventureMain") << '"' << name << '"';
  }
}

}  // namespace
}  // namespace adventuretest

namespace adventuretest {
namespace {

// Every map button leads to a level scene that knows its number, shows the
// progress bar and has its finish above its start.
TEST_F(AdventureTest, EveryButtonLeadsToItsLevelWithItsProgressBar) {
  OpenMap();
  std::vector<std::string> scenes;
  // Names are collected before any level loads, because loading one replaces the map and its
  // buttons.
  for (int level = 1; level <= 10; ++level) scenes.push_back(Button(level)->SceneName);
  for (int level = 1; level <= 10; ++level) {
    // Levels count from 1 and the list from 0: level 1 reads scenes[0], level 10 reads scenes[9].
    ASSERT_TRUE(eng->LoadSceneNow(scenes[static_cast<size_t>(level - 1)])) << level;
    Step();
    GameModeController* mode = GameModeController::OnMainCamera();
    // Fatal, unlike the value checks, because the pointer is dereferenced right after.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->modeOfGame, GameModeController::GameMode::Adventure);
    EXPECT_EQ(mode->level, level);
    EXPECT_EQ(mode->world, 1);
    EXPECT_TRUE(world().Find("/CanvasHUD/ProgressBar")->activeSelf()) << level;
    auto* mark = world().FindObjectOfType<AdventureProgresMark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_GT(mark->m_worldDistance, 5.f) << level;
    EXPECT_GT(mark->m_markDistance, 0.f) << level;
    EXPECT_FALSE(world().FindObjectsOfType<TutorialBoxTrigger>().empty()) << "every level teaches something";
    EXPECT_NE(world().FindObjectOfType<BallonsGenerator>(), nullptr);
  }
}

}  // namespace
}  // namespace adventuretest

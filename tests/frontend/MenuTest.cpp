// The main menu: first run, world choice, the endless start, the options.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "audio/SoundManager.h"
#include "frontend/MenuFunctionallity.h"
#include "online/Backend.h"
#include "platform/KeyValueStore.h"
#include "platform/SystemInfo.h"
#include "platform/audio/AudioEngineFixture.h"
#include "platform/backend/Connection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

using namespace zupi;
using P = ProfsAndPrefs;

namespace {

class MenuTest : public testsupport::GameTest {
 protected:
  // Loads a fresh menu; tests set the profile first, so the scene starts with those values. It
  // checks with EXPECT because an ASSERT can't be used in a function that returns a value, so
  // after a failed load the pointer may be null.
  MenuFunctionallity* LoadMenu() {
    EXPECT_TRUE(eng->LoadSceneNow("MainMenu"));
    return world().FindObjectOfType<MenuFunctionallity>();
  }
};

// Whole seconds since the Unix epoch, the unit dateTimeFirstRunVersion is compared in.
int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST_F(MenuTest, FirstRunFillsTheProfileSavesItAndHappensOnlyOnce) {
  P::ResetToStartValues();  // a fresh install: no name, never run
  MenuFunctionallity* menu = LoadMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(P::soundFxOn && P::musicOn && P::improvedFire);
  EXPECT_EQ(P::playerSpeed, 2);
  EXPECT_NEAR(static_cast<double>(P::dateTimeFirstRunVersion), static_cast<double>(Now()), 5);
  std::string id = eng->store().GetString(engine::SystemInfo::kDeviceIdKey);
  ASSERT_EQ(id.size(), 32u);
  // The default name is built from the stored device id: one that starts with "ab12cd34" gives
  // "Zupi_ab12cd34".
  EXPECT_EQ(P::playerName, "Zupi_" + id.substr(0, 8));
  // Read from the store, not from memory, to show that the first run also saved what it filled in.
  EXPECT_EQ(eng->store().GetString("playerName"), *P::playerName) << "saved";
  EXPECT_EQ(eng->store().GetInt("dateTimeFirstRunVersion"), P::dateTimeFirstRunVersion);

  // Later starts, in this process or after a restart, leave it alone.
  int64_t first = P::dateTimeFirstRunVersion;
  // Both values differ from what the first run fills in (2 and true), so a second fill would show
  // in the checks below.
  P::playerSpeed = 5;
  P::musicOn = false;
  // Has to come before the reset below, which wipes the values in memory; the last
  // CompleteFirstRun can get 5 and false back only from the store.
  P::Save();
  MenuFunctionallity::CompleteFirstRun();
  // Plays the part of a restart: memory is back at the start values while the store keeps the
  // saved profile.
  P::ResetToStartValues();
  MenuFunctionallity::CompleteFirstRun();  // loads the saved profile
  EXPECT_EQ(P::dateTimeFirstRunVersion, first);
  EXPECT_EQ(P::playerSpeed, 5);
  EXPECT_FALSE(P::musicOn);
  EXPECT_EQ(P::playerName, "Zupi_" + id.substr(0, 8));
}

TEST_F(MenuTest, WorldChoiceNeverRepeatsAndReachesEveryOtherWorld) {
  int counts[3] = {0, 0, 0};
  int last = 1;
  for (int i = 0; i < 3000; ++i) {
    // Each result becomes the next "last", as in a session of many runs, so the rule is tried from
    // all three worlds.
    int w = MenuFunctionallity::ChooseWorld(last, 3);
    ASSERT_NE(w, last);
    ASSERT_GE(w, 0);
    ASSERT_LT(w, 3);
    counts[w]++;
    last = w;
  }
  // With an even choice between the two other worlds, each world comes up about 3000 / 3 = 1000
  // times; 800 leaves room for chance.
  for (int c : counts) EXPECT_GT(c, 800);
  for (int i = 0; i < 200; ++i) EXPECT_NE(MenuFunctionallity::ChooseWorld(1, 3), 1);
  EXPECT_STREQ(MenuFunctionallity::WorldSceneName(1), "ForestLevelAutoGenerator");
  EXPECT_STREQ(MenuFunctionallity::WorldSceneName(2), "ExeWorldLevelAutoGenerator");
}

TEST_F(MenuTest, TwoFastPressesGiveOneJingleAndOneLoadAndCountTwice) {
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Ana";
  P::soundFxOn = true;
  MenuFunctionallity* menu = LoadMenu();
  Step();
  // The counter and the load history below are static and may already hold entries, so the test
  // compares against their values from before the presses.
  int skipped = Backend::skippedOffline;
  size_t loadsBefore = engine::SceneManager::LoadedHistory().size();
  menu->PlayEndlessGame();
  // A few frames between the presses, well inside the 0.5 s wait, so the second press arrives
  // while the first load is still pending.
  Step(3);
  menu->PlayEndlessGame();
  EXPECT_EQ(P::numEndlessPlayedInSession, 2);
  int jingles = 0;
  // The jingle lives in an object of its own, found by name. One already marked for destruction is
  // not counted, as it may still be in the list.
  for (const auto& o : world().objects())
    if (o->name == "Play fx and destroy" && !o->markedForDestroy()) ++jingles;
  EXPECT_EQ(jingles, 1);
  EXPECT_EQ(Backend::skippedOffline, skipped) << "offline: no event is even tried";
  EXPECT_TRUE(engine::Log::Contains("PlayingSound to start endless mode"));
  // 0.3 s is still inside the wait; the 0.4 s further down make it 0.7 s in all, past the 0.5 s.
  RunFor(0.3f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu") << "the load waits 0.5 s";
  RunFor(0.4f);
  const auto& history = engine::SceneManager::LoadedHistory();
  // Exactly one more entry: the second press neither started a second load nor replaced the
  // pending one with a later extra load.
  ASSERT_EQ(history.size(), loadsBefore + 1);
  EXPECT_EQ(history.back(), MenuFunctionallity::WorldSceneName(P::lastEndlessWorldPlayed));
}

TEST_F(MenuTest, OptionsShowTheProfileAndWriteItBack) {
  P::dateTimeFirstRunVersion = 1;
  // An empty name makes the options fall back to "SinNombre".
  P::playerName = "";
  P::musicOn = false;
  P::soundFxOn = true;
  P::improvedFire = false;
  P::playerSpeed = 3;
  MenuFunctionallity* menu = LoadMenu();
  Step();
  menu->ShowModalOptions();
  auto* name = world().FindByName("NombreTMP")->GetComponent<engine::Text>();
  EXPECT_EQ(name->text, "SinNombre");
  engine::GameObject* music = world().FindByName("MusicToggleGO");
  EXPECT_FALSE(music->GetComponent<engine::Toggle>()->isOn);
  EXPECT_TRUE(world().FindByName("FXToggleGO")->GetComponent<engine::Toggle>()->isOn);
  EXPECT_FALSE(world().FindByName("ImprovedFire")->GetComponent<engine::Toggle>()->isOn);
  EXPECT_TRUE(music->FindChild("ImageBtnOff")->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(music->FindChild("ImageBtnOn")->GetComponent<engine::Image>()->enabled());
  auto* slider = world().FindByName("SliderSpeed")->GetComponent<engine::Slider>();
  EXPECT_EQ(slider->value, 3.f);
  // The menu's own content is hidden while the options are open and comes back when they close,
  // checked at the end.
  EXPECT_FALSE(menu->gameContent->activeSelf());

  // Goes through the toggle's change handler, so the profile, the on/off pictures and the music
  // must all follow from this one call.
  music->GetComponent<engine::Toggle>()->SetIsOn(true);  // as a click does
  EXPECT_TRUE(P::musicOn);
  EXPECT_TRUE(music->FindChild("ImageBtnOn")->GetComponent<engine::Image>()->enabled());
  EXPECT_TRUE(engine::Log::Contains("ReIniciamos la música"));
  // 2.9 becomes 2 and 5.99 becomes 5; rounding to the nearest would give 3 and 6.
  slider->SetValue(2.9f);
  EXPECT_EQ(P::playerSpeed, 2) << "truncated";
  slider->SetValue(5.99f);
  EXPECT_EQ(P::playerSpeed, 5);
  menu->HideModalOptions();
  EXPECT_TRUE(menu->gameContent->activeSelf());
  // The store is read after the options close: the changed values must have arrived there, and
  // improvedFire, which nobody touched, must still be 0.
  EXPECT_EQ(eng->store().GetInt("musicOn"), 1);
  EXPECT_EQ(eng->store().GetInt("playerSpeed"), 5);
  EXPECT_EQ(eng->store().GetInt("improvedFire"), 0);
}

TEST_F(MenuTest, EveryButtonOpensItsSceneAndAMissingSceneLeavesTheMenuUsable) {
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Ana";
  // Pressed as a player does, so the scene data's wiring is checked too. A
  // screen this build does not have yet opens the "not implemented" panel.
  const char* buttons[][2] = {{"btnTienda", "ShopScene"},
                              {"btnRecords", "LeaderScene"},
                              {"btnAventura", "AdventureMain"},
                              {"btnNombre", "ChangeNameScene"}};
  for (const auto& [button, scene] : buttons) {
    // Loaded again for each button, because the press before may have left another scene active or
    // the notice open.
    LoadMenu();
    Step();
    ASSERT_TRUE(engine::UiSystem::Ensure().Press(std::string("/CanvasMenu/GameContent/") + button)) << button;
    Step(2);
    // Decided at run time, so the test holds whether or not the build has the scene.
    if (engine::SceneManager::SceneExists(scene)) {
      EXPECT_EQ(engine::SceneManager::ActiveSceneName(), scene) << button;
    } else {
      EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu") << button;
      EXPECT_TRUE(world().FindByName("NotImplemented")->activeSelf()) << button;
    }
  }

  // A scene that is really missing: the notice, and the menu stays usable.
  MenuFunctionallity* menu = LoadMenu();
  Step();
  menu->LoadSceneOrNotice("NoSuchScene");
  Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_TRUE(world().FindByName("NotImplemented")->activeSelf());
  // The menu pointer is still good here, as the failed load left the same scene active.
  menu->HideModalNonImplemented();
  EXPECT_FALSE(world().FindByName("NotImplemented")->activeSelf());
  menu->ShowLeeme();
  EXPECT_TRUE(world().FindByName("LeemeMenu")->activeSelf());
}

TEST_F(MenuTest, TheGameStartEventCarriesItsNameAndBodyAndItsOutcomeIsLogged) {
  struct Case {
    int status;
    const char* line;
  } cases[] = {{200, "EventReceiver"}, {0, "Error on event"}, {500, "Error on event"}};
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Ana";
  for (const Case& c : cases) {
    // A new fake for each case, so its request list starts empty and one press must give exactly
    // one event.
    testsupport::FakeBackend& fake = testsupport::FakeBackend::Install();
    // Status 200 answers with an empty object; the two failures, 0 (no HTTP status at all) and
    // 500, answer with a plain string instead.
    fake.Answer("player-event", c.status == 200 ? nlohmann::json::object() : nlohmann::json("down"), c.status);
    // Without a login the event isn't even tried, as the two-presses test shows.
    P::m_isLoginOk = true;
    // Otherwise the "EventReceiver" line of the first case would still be found in the failing
    // ones.
    engine::Log::ClearCaptured();
    MenuFunctionallity* menu = LoadMenu();
    Step();
    menu->PlayEndlessGame();
    // The outcome is logged when the answer arrives, so the calls have to finish before the log is
    // read.
    ASSERT_TRUE(engine::backend::Connection::Drain(10));
    auto events = fake.Requests("player-event");
    ASSERT_EQ(events.size(), 1u) << c.status;
    EXPECT_EQ(events[0].body["name"], MenuFunctionallity::GameStartEventName());
    EXPECT_EQ(events[0].body["body"], (nlohmann::json{{"World", "MundoRandom"}, {"date", "12/12/12"}}));
    EXPECT_TRUE(engine::Log::Contains(c.line)) << c.status;
    // Compares both ways: the success line must be there for 200 and must be absent for 0 and 500.
    EXPECT_EQ(engine::Log::Contains("EventReceiver"), c.status == 200) << c.status;
    RunFor(0.7f);  // the run starts whatever the answer
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), MenuFunctionallity::WorldSceneName(P::lastEndlessWorldPlayed));
    engine::backend::Connection::Close();
  }
  // The login flag is static, so it is put back for whatever runs next.
  P::m_isLoginOk = false;
}

TEST_F(MenuTest, OptionsMusicSliderSetsTheMusicChannelsVolume) {
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Ana";
  P::musicOn = true;
  MenuFunctionallity* menu = LoadMenu();
  Step();
  auto* sound = world().FindByName("Main Camera")->GetComponent<SoundManager>();
  ASSERT_NE(sound->musicSource.get(), nullptr);
  // Set before the options open, so the slider has a volume to pick up that is not just its own
  // starting value.
  sound->changeMusicVolume(0.6f);
  menu->ShowModalOptions();
  auto* slider = world().FindByName("SliderMusicVolume")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider->value, 0.6f) << "shows the channel's volume";
  slider->SetValue(0.25f);  // as a drag does
  EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.25f);
  EXPECT_FLOAT_EQ(P::playerSpeed, 2) << "the speed slider is untouched";
}

TEST_F(MenuTest, MusicSwitchedBackOnStartsARandomTrackInsteadOfResuming) {
  P::dateTimeFirstRunVersion = 1;
  P::playerName = "Ana";
  // Off at the scene's start: no track was ever assigned, so a resume would
  // stay silent.
  P::musicOn = false;
  MenuFunctionallity* menu = LoadMenu();
  Step();
  auto* sound = world().FindByName("Main Camera")->GetComponent<SoundManager>();
  menu->ShowModalOptions();
  auto* music = world().FindByName("MusicToggleGO")->GetComponent<engine::Toggle>();
  // The step that follows gives the sound manager a frame before isPlaying is read.
  music->SetIsOn(true);
  Step();
  EXPECT_TRUE(sound->musicSource->isPlaying());
  EXPECT_TRUE(engine::Log::Contains("ReIniciamos la música"));

  // On at the start, switched off and on again: each switch picks a track
  // again, where a resume would keep the paused one every time.
  sound->musicFiles = {audiotest::TestClip("menu_test_track_0", 30), audiotest::TestClip("menu_test_track_1", 30),
                       audiotest::TestClip("menu_test_track_2", 30)};
  // Collects clip pointers; a resume would put the same one in each time and leave the set at size
  // 1.
  std::set<engine::AudioClip*> heard;
  // If the picks are even, eight rounds all land on the same of three tracks with a chance of 3 x
  // (1/3)^8, about 1 in 2200, so the check after the loop hardly ever fails by bad luck.
  for (int i = 0; i < 8; ++i) {
    music->SetIsOn(false);
    // Read before any step: switching off has to stop the music at once.
    EXPECT_FALSE(sound->musicSource->isPlaying());
    Step();
    music->SetIsOn(true);
    Step();
    EXPECT_TRUE(sound->musicSource->isPlaying());
    heard.insert(sound->musicSource->clip);
  }
  EXPECT_GT(heard.size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("Paramos la música"));
}

TEST_F(MenuTest, RecursiveFindChildSearchesDepthFirstInChildOrder) {
  engine::World& w = world();
  auto* root = w.CreateObject("root");
  auto* a = w.CreateObject("A", root);
  // Builds root > A > B > X, while the second X hangs directly under root, after A. Depth first
  // goes through all of A before the next child, so "X" must give the deep one; a search level by
  // level would find the shallow one first.
  auto* deep = w.CreateObject("X", w.CreateObject("B", a));
  auto* shallow = w.CreateObject("X", root);
  w.CreateObject("Y", shallow);
  struct Case {
    const char* name;
    engine::GameObject* want;
  } cases[] = {{"X", deep}, {"A", a}, {"Y", shallow->children()[0]}, {"Z", nullptr}};
  for (const Case& c : cases) {
    engine::Transform* t = MenuFunctionallity::RecursiveFindChild(&root->transform(), c.name);
    // "Z" is nowhere in the tree and must give null, which is why the transform is tested before
    // its object is taken.
    EXPECT_EQ(t ? t->gameObject() : nullptr, c.want) << c.name;
  }
}

}  // namespace

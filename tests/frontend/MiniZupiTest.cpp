// The menu hero: which line, which side, how often.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "frontend/MiniZupiController.h"
#include "platform/Scene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

using namespace zupi;

namespace {

class MiniZupiTest : public testsupport::GameTest {
 protected:
  MiniZupiController* Make(int mode, int lines) {
    engine::Json cam = {{"name", "Main Camera"},
                        {"tag", "MainCamera"},
                        {"components", {{{"type", "Camera"}}, {{"type", "GameModeController"}, {"modeOfGame", mode}}}}};
    engine::BuildAndWake(world(), cam);
    engine::Json list = engine::Json::array();
    for (int i = 0; i < lines; ++i) list.push_back({{"Text", "frase " + std::to_string(i)}, {"audioFile", nullptr}});
    engine::Json o = {
        {"name", "MiniZupi"},
        {"position", {1.2, -1}},
        {"components", {{{"type", "MiniZupiController"}, {"locutionsSaludo", list}, {"locutionsAnimo", list}}}}};
    auto* mz = engine::BuildAndWake(world(), o)[0]->GetComponent<MiniZupiController>();
    Step(1);
    return mz;
  }
  // Says n lines back to back, recording each index and side.
  void Say(MiniZupiController* mz, int n, std::vector<int>& index, std::vector<float>& side) {
    for (int i = 0; i < n; ++i) {
      mz->SetZupiActive(false);
      mz->LocutionAnimo();
      index.push_back(mz->lastLocutionIndex());
      side.push_back(mz->sideX());
    }
  }
};

TEST_F(MiniZupiTest, OneLineAlwaysComesTwoLinesRepeatOnlyWhenEveryRedrawHits) {
  std::vector<int> idx;
  std::vector<float> side;
  Say(Make(2, 1), 20, idx, side);
  for (int i : idx) EXPECT_EQ(i, 0);

  // Make adds a camera and a hero each time, so the first pair is removed before the second is
  // built.
  world().DestroyEverything();
  idx.clear();
  auto* two = Make(2, 2);
  Say(two, 4000, idx, side);
  int repeats = 0;
  // Adds 1 for each line equal to the one before it. The count starts at the second line, so 4000
  // lines give 3999 pairs.
  for (size_t i = 1; i < idx.size(); ++i) repeats += idx[i] == idx[i - 1];
  double rate = repeats / 3999.0;
  // A repeat needs the first draw and all three redraws to hit: 1/2 x 1/8.
  EXPECT_NEAR(rate, 1.0 / 16, 0.02);
}

TEST_F(MiniZupiTest, EndlessFirstLineKeepsHisSideLaterLinesSwitchAtRandom) {
  auto* mz = Make(0, 3);
  RunFor(2.1f);  // the greeting after 1..2 s
  EXPECT_FLOAT_EQ(mz->sideX(), 1.2f);
  EXPECT_TRUE(mz->isActive());
  std::vector<int> idx;
  std::vector<float> side;
  Say(mz, 2000, idx, side);
  int switches = 0;
  // Starts from the greeting's side, so the first of the 2000 lines can count as a switch too.
  float before = 1.2f;
  for (float x : side) {
    // Only the sign of x changes; his distance from the middle stays 1.2.
    EXPECT_FLOAT_EQ(std::abs(x), 1.2f);
    switches += x != before;
    before = x;
  }
  EXPECT_NEAR(switches / 2000.0, 0.5, 0.05);
}

TEST_F(MiniZupiTest, ALineWhileShowingIsDroppedAndTheShowingLasts1_1Seconds) {
  auto* mz = Make(2, 3);
  mz->LocutionSaludo();
  int first = mz->lastLocutionIndex();
  float x = mz->sideX();
  RunFor(0.5f);
  // One accepted line could by chance repeat the index and side, so twenty calls are made to
  // expose a line that gets through.
  for (int i = 0; i < 20; ++i) mz->LocutionSaludo();
  EXPECT_EQ(mz->lastLocutionIndex(), first);
  EXPECT_EQ(mz->sideX(), x);
  EXPECT_TRUE(mz->isActive());
  // The time since the first line is now 1.2 s, past the 1.1 s showing. Had the dropped calls
  // restarted it at 0.5 s, he would stay until 1.6 s.
  RunFor(0.7f);
  EXPECT_FALSE(mz->isActive());
}

// Where a screen shows him, he pops up clear of every button it offers (on
// either side in the menu; the adventure map keeps him in its one free
// corner), and his bubble shows the very line whose voice is heard.
struct ScreenWithHim {
  const char* scene;
  const char* path;                  // the MiniZupi object
  std::vector<const char*> buttons;  // the objects whose buttons he must not cover
  bool bothSides;
};

void PrintTo(const ScreenWithHim& s, std::ostream* os) { *os << s.scene; }

class MiniZupiOnScreens : public MiniZupiTest, public ::testing::WithParamInterface<ScreenWithHim> {};

TEST_P(MiniZupiOnScreens, HeStaysClearOfTheButtonsAndSaysWhatHisBubbleShows) {
  const ScreenWithHim& screen = GetParam();
  ASSERT_TRUE(eng->LoadSceneNow(screen.scene));
  Step();
  engine::GameObject* o = world().Find(screen.path);
  ASSERT_NE(o, nullptr);
  auto* mz = o->GetComponent<MiniZupiController>();
  std::map<std::string, std::string> lineOfClip;
  for (const auto* list : {&mz->locutionsSaludo, &mz->locutionsAnimo, &mz->locutionsTienda})
    for (const VoiceText& v : *list)
      if (v.audioFile) lineOfClip[v.audioFile->name()] = v.Text;
  std::vector<std::string> heard;
  engine::audio::AudioDevice::Instance().SetPlayObserver(
      [&](const engine::audio::AudioDevice::PlayEvent& e) { heard.push_back(e.clip); });
  ProfsAndPrefs::soundFxOn = true;
  auto overlaps = [](engine::Rect a, engine::Rect b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  std::vector<engine::Button*> buttons;
  for (const char* parent : screen.buttons)
    for (engine::Button* b : world().Find(parent)->GetComponentsInChildren<engine::Button>()) buttons.push_back(b);
  ASSERT_GT(buttons.size(), 5u);
  bool sides[2] = {false, false};
  for (int i = 0; i < 40; ++i) {
    mz->SetZupiActive(false);
    heard.clear();
    mz->LocutionSaludo();
    RunFor(0.5f);  // fully in, and his voice has started
    sides[mz->sideX() > 0] = true;
    engine::GameObject* line = o->FindChild("Body/Bubble/Text");
    ASSERT_NE(line, nullptr) << "the bubble has a text";
    const std::string shown = line->GetComponent<engine::Text>()->text;
    EXPECT_FALSE(shown.empty()) << "the line is shown";
    if (!lineOfClip.empty()) {  // the voices are made by the build (with espeak-ng)
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(lineOfClip[heard[0]], shown) << "he says " << heard[0];
    }
    for (const char* part : {"Body/Picture", "Body/Bubble"}) {
      engine::Rect r = o->FindChild(part)->GetComponent<engine::RectTransform>()->screenRect();
      for (engine::Button* b : buttons)
        EXPECT_FALSE(overlaps(r, b->GetComponent<engine::RectTransform>()->screenRect()))
            << part << " over " << b->gameObject()->name << " on side " << mz->sideX();
    }
  }
  engine::audio::AudioDevice::Instance().SetPlayObserver(nullptr);
  EXPECT_TRUE(sides[1]);
  EXPECT_EQ(sides[0], screen.bothSides);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MiniZupiOnScreens,
    ::testing::Values(ScreenWithHim{"MainMenu", "/CanvasMenu/MiniZupi", {"/CanvasMenu/GameContent"}, true},
                      ScreenWithHim{
                          "AdventureMain", "/CanvasMapHUD/MiniZupi", {"/CanvasMap/Levels", "/CanvasMapHUD"}, false}),
    [](const auto& info) { return std::string(info.param.scene); });

// A run has one dog, the one the player steers: no little one popping up
// to greet him, in any endless world or adventure level.
int ModeOf(const engine::Json& objects) {
  for (const engine::Json& o : objects) {
    for (const engine::Json& c : o.value("components", engine::Json::array()))
      if (c.value("type", "") == "GameModeController") return c.value("modeOfGame", 0);
    if (int mode = ModeOf(o.value("children", engine::Json::array())); mode >= 0) return mode;
  }
  return -1;
}

TEST_F(MiniZupiTest, NoRunSceneHasHim) {
  int runs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine::Assets::Path("scenes"))) {
    std::ifstream in(entry.path());
    const engine::Json scene = engine::Json::parse(in);
    const int mode = ModeOf(scene["objects"]);
    if (mode != static_cast<int>(MiniZupiController::GameMode::Endless) &&
        mode != static_cast<int>(MiniZupiController::GameMode::Adventure))
      continue;
    ++runs;
    EXPECT_EQ(scene.dump().find("\"MiniZupiController\""), std::string::npos) << entry.path().filename();
  }
  EXPECT_EQ(runs, 13);  // three endless worlds and ten adventure levels
}

}  // namespace

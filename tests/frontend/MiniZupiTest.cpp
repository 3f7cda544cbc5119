// The menu hero: which line, which side, how often.
#include <gtest/gtest.h>

#include "frontend/MiniZupiController.h"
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

  world().DestroyEverything();
  idx.clear();
  auto* two = Make(2, 2);
  Say(two, 4000, idx, side);
  int repeats = 0;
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
  float before = 1.2f;
  for (float x : side) {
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
  for (int i = 0; i < 20; ++i) mz->LocutionSaludo();
  EXPECT_EQ(mz->lastLocutionIndex(), first);
  EXPECT_EQ(mz->sideX(), x);
  EXPECT_TRUE(mz->isActive());
  RunFor(0.7f);
  EXPECT_FALSE(mz->isActive());
}

// In the main menu he pops up on either side clear of every button, and his
// bubble shows the line he says. In a run the pause and points windows cover
// him: his canvas draws under the heads-up display's.
TEST_F(MiniZupiTest, HeStaysClearOfTheMenuButtonsAndUnderTheRunWindows) {
  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  Step();
  engine::GameObject* o = world().Find("/CanvasMenu/MiniZupi");
  ASSERT_NE(o, nullptr);
  auto* mz = o->GetComponent<MiniZupiController>();
  auto overlaps = [](engine::Rect a, engine::Rect b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  std::vector<engine::Button*> buttons =
      world().Find("/CanvasMenu/GameContent")->GetComponentsInChildren<engine::Button>();
  ASSERT_GT(buttons.size(), 5u);
  bool sides[2] = {false, false};
  for (int i = 0; i < 40 && !(sides[0] && sides[1]); ++i) {
    mz->SetZupiActive(false);
    mz->LocutionSaludo();
    RunFor(0.5f);  // fully in
    sides[mz->sideX() > 0] = true;
    engine::GameObject* line = o->FindChild("Body/Bubble/Text");
    ASSERT_NE(line, nullptr) << "the bubble has a text";
    EXPECT_FALSE(line->GetComponent<engine::Text>()->text.empty()) << "the line is shown";
    for (const char* part : {"Body/Picture", "Body/Bubble"}) {
      engine::Rect r = o->FindChild(part)->GetComponent<engine::RectTransform>()->screenRect();
      for (engine::Button* b : buttons)
        EXPECT_FALSE(overlaps(r, b->GetComponent<engine::RectTransform>()->screenRect()))
            << part << " over " << b->gameObject()->name << " on side " << mz->sideX();
    }
  }
  EXPECT_TRUE(sides[0] && sides[1]);

  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  int mini = world().Find("/CanvasMiniZupi")->GetComponent<engine::Canvas>()->sortingOrder;
  int hud = world().Find("/CanvasHUD")->GetComponent<engine::Canvas>()->sortingOrder;
  EXPECT_LT(mini, hud);
}

}  // namespace

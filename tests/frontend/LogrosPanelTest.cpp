// The menu's Logros panel: a row per achievement with its progress ("37 /
// 100" and its bar) or the day it was earned, and the count at the top.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/LogrosPanel.h"
#include "frontend/MenuFunctionallity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Logros.h"
#include "support/GameFixture.h"

using namespace zupi;

namespace {

using P = ProfsAndPrefs;

class LogrosPanelTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because eng is used right after it. A failed ASSERT in SetUp
    // makes gtest skip the test body.
    GameTest::SetUp();
    ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
    Step();
  }
  // Maps an id to its row by position: the definition's index in Logros::All() is the index among
  // Content's children, so the panel must build its rows in that order. An unknown id gives an
  // index of All().size(), past the last row, and so nullptr.
  engine::GameObject* Row(const std::string& id) {
    const auto& all = Logros::All();
    auto it = std::find_if(all.begin(), all.end(), [&](const LogroDef& d) { return d.id == id; });
    auto rows = world().Find("/CanvasMenu/Panel/LogrosMenu/BlockingModal/Panel/List/ScrollView/Content")->children();
    size_t i = static_cast<size_t>(it - all.begin());
    return i < rows.size() ? rows[i] : nullptr;
  }
  std::string Text(engine::GameObject* row, const char* child) {
    return row->FindChild(child)->GetComponent<engine::Text>()->text;
  }
};

TEST_F(LogrosPanelTest, RowsShowProgressOrTheDayEarnedAndTheCount) {
  P::logros.kills = 37;
  P::logros.earned.push_back({"primera_partida", 1767441600, true});  // 3 January 2026, noon UTC
  world().Find("/CanvasMenu")->GetComponent<MenuFunctionallity>()->ShowLogros();
  Step(2);
  // Checked before the first Row() call, which relies on one row per definition.
  ASSERT_EQ(world().Find("/CanvasMenu/Panel/LogrosMenu/BlockingModal/Panel/List/ScrollView/Content")->children().size(),
            Logros::All().size());
  engine::GameObject* kills = Row("enemigos_100");
  ASSERT_NE(kills, nullptr);
  EXPECT_EQ(Text(kills, "Progress"), "37 / 100");
  EXPECT_EQ(Text(kills, "Description"), "Derrota 100 enemigos. Premio: 100 Diamantitos.");
  // The bar is filled through its right anchor, a fraction of the width: 37 / 100 = 0.37.
  EXPECT_FLOAT_EQ(kills->FindChild("Bar/Fill")->GetComponent<engine::RectTransform>()->anchorMax.x, 0.37f);
  engine::GameObject* first = Row("primera_partida");
  // The date comes from EarnedDate itself, so this checks the wording and the timestamp used, not
  // the date format.
  EXPECT_EQ(Text(first, "Progress"), "Conseguido el " + Logros::EarnedDate(1767441600));
  EXPECT_FALSE(first->FindChild("Bar")->activeSelf());
  // enemigos_10 was reached (37 kills) and is earned as the panel opens.
  EXPECT_NE(P::logros.Find("enemigos_10"), nullptr);
  // The 2 are primera_partida, put in above, and enemigos_10; enemigos_100 is still at 37.
  EXPECT_EQ(
      world().Find("/CanvasMenu/Panel/LogrosMenu/BlockingModal/Panel/Summary")->GetComponent<engine::Text>()->text,
      "2 de 23 conseguidos");
  EXPECT_FALSE(world().Find("/CanvasMenu/GameContent")->activeSelf());
  EXPECT_TRUE(world().Find("/CanvasMenu/Balance")->activeInHierarchy()) << "the balance stays in sight";
}

}  // namespace

// The front-end widgets' rules that are easy to get wrong.
#include <gtest/gtest.h>

#include "frontend/Heartbeat.h"
#include "frontend/JsonHelper.h"
#include "frontend/Localization.h"
#include "frontend/MenuCloudMovement.h"
#include "frontend/OnButtonLongPress.h"
#include "frontend/UIAnimatedElement.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "support/GameFixture.h"

using namespace zupi;

namespace {

// Wakes small objects built from JSON component lists, moves the game forward and checks what the
// widgets did to their transform, text or image. One builds the object, Step advances by whole
// frames and RunFor by seconds, and the expectations then read the component, so each check
// depends on exactly how much time has passed before it. The JSON array helper is tested here too,
// without any object, through a small record type.
class WidgetTest : public testsupport::GameTest {
 protected:
  // Wraps the component list in one object record and returns the first object built from it.
  // Components must be given as an array, even when there is only one.
  engine::GameObject* One(const engine::Json& components, engine::Vector2 pos = {}) {
    engine::Json o = {{"name", "W"}, {"position", {pos.x, pos.y}}, {"components", components}};
    return engine::BuildAndWake(world(), o)[0];
  }
};

TEST_F(WidgetTest, CloudPastTheRightEdgeComesBackOnTheLeftAtItsStartHeight) {
  // The start at 3.985 leaves room for one frame of 0.01 (3.995) before the second one (4.005)
  // passes the edge at 4. The wrap then puts x at exactly -4, and y returns to 0.7 although the
  // sine movement is on.
  auto* cloud = One({{{"type", "MenuCloudMovement"}, {"movementDirection", 1}, {"speed", 1}, {"sinMovement", true}}},
                    {3.985f, 0.7f});
  Step(1);
  EXPECT_NEAR(cloud->transform().localPosition().x, 3.995f, 1e-4) << "a fixed 0.01 a frame";
  Step(1);
  EXPECT_FLOAT_EQ(cloud->transform().localPosition().x, -4.f);
  EXPECT_FLOAT_EQ(cloud->transform().localPosition().y, 0.7f);
  auto* left = One({{{"type", "MenuCloudMovement"}, {"movementDirection", -1}, {"speed", 1}}}, {-3.995f, 1});
  Step(1);
  EXPECT_FLOAT_EQ(left->transform().localPosition().x, 4.f);
}

TEST_F(WidgetTest, HeartbeatEndsEachBeatLargerThenReturnsToRest) {
  auto* button = One(
      {{{"type", "Heartbeat"}, {"Strength", 1}, {"PulseDelay", 0.2}, {"ReturnToNormalSpeed", 1}, {"BeatDelay", 1}}});
  float frame = 1.f / 60.f;
  // Two beats of 0.4 s follow, each with a net gain of 0.2: 1 + 0.4 - 0.2 = 1.2, then 1.2 + 0.4 -
  // 0.2 = 1.4. The tolerance of two frames allows for a phase ending between frames.
  RunFor(0.4f);
  EXPECT_NEAR(button->transform().localScale().x, 1.2f, 2 * frame) << "grow 0.4, shrink 0.2";
  RunFor(0.4f);
  EXPECT_NEAR(button->transform().localScale().x, 1.4f, 2 * frame);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, button->transform().localScale().y);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.f) << "back to rest, resting";
}

TEST_F(WidgetTest, LongPressNeedsTheWholeHoldOnTheButton) {
  auto* o = One({{{"type", "OnButtonLongPress"}, {"holdTime", 0.5}}});
  auto* lp = o->GetComponent<OnButtonLongPress>();
  int raised = 0;
  lp->onLongPress.AddListener([&] { ++raised; });
  engine::PointerEventData e;
  lp->OnPointerDown(e);
  RunFor(0.3f);
  lp->OnPointerUp(e);
  RunFor(0.5f);
  EXPECT_EQ(raised, 0) << "released early";
  lp->OnPointerDown(e);
  // The earlier 0.3 s and these 0.2 s add up to the full hold time of 0.5, so a hold that was not
  // reset on release would show up here.
  RunFor(0.2f);
  lp->OnPointerExit(e);
  RunFor(0.5f);
  EXPECT_EQ(raised, 0) << "slid off";
  // The same component must accept a new press after two cancelled ones, and the event comes
  // without any release.
  lp->OnPointerDown(e);
  RunFor(0.6f);
  EXPECT_EQ(raised, 1);
}

TEST_F(WidgetTest, LocalizationPicksByLanguageAndNeverShowsAnEmptyText) {
  using engine::Language;
  // The label holds "antes" before the component runs, so "antes" in the last field means that
  // nothing was written over it.
  struct Case {
    Language device;
    const char* spanish;
    const char* other;
    // An empty Spanish text falls back to the other one, but an empty other text never falls back
    // to the Spanish: it is looked up in the table, and without an entry there the label stays as
    // it was.
    const char* shown;
  } cases[] = {{Language::Spanish, "Hola", "Hello", "Hola"},
               {Language::English, "Hola", "Hello", "Hello"},
               {Language::English, "", "", "antes"},
               {Language::Spanish, "", "Hello", "Hello"},
               {Language::English, "Hola", "", "antes"},
               {Language::English, "Tienda", "", "Shop"}};  // the other text from the table
  for (const Case& c : cases) {
    // The language has to be set before the object wakes, so that the component finds it when it
    // picks its text.
    engine::Texts::SetSystemLanguageForTests(c.device);
    auto* o = One({{{"type", "RectTransform"}},
                   {{"type", "Text"}, {"text", "antes"}},
                   {{"type", "Localization"}, {"SpanishText", c.spanish}, {"NonSpanishText", c.other}}});
    Step(1);
    EXPECT_EQ(o->GetComponent<engine::Text>()->text, c.shown) << c.spanish << "/" << c.other;
  }
}

struct Row {
  int id = 0;
  std::string name;
};
// Fields absent from the JSON take the values of a default Row instead of throwing, which the
// missing id below relies on.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Row, id, name)

TEST_F(WidgetTest, JsonHelperWrapsArraysInItems) {
  EXPECT_EQ(JsonHelper::ToJson(std::vector<Row>{}), R"({"Items":[]})");
  EXPECT_TRUE(JsonHelper::FromJson<Row>(R"({"Items":[]})").empty());
  std::vector<Row> rows = JsonHelper::FromJson<Row>(JsonHelper::ToJson(std::vector<Row>{{1, "a"}, {2, "b"}}, true));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "b");
  EXPECT_EQ(JsonHelper::FromJson<Row>(R"({"Items":[{"name":"x"}]})")[0].id, 0) << "a missing field reads as 0";
  // Text that does not parse gives an empty list, so callers need not catch an exception.
  EXPECT_TRUE(JsonHelper::FromJson<Row>("not json").empty());
}

TEST_F(WidgetTest, AnimatedElementWithoutSpritesLeavesItsImageAlone) {
  auto* o = One({{{"type", "RectTransform"}},
                 {{"type", "Image"}, {"sprite", "ui/panel"}},
                 {{"type", "UIAnimatedElement"}, {"speed", 0.05}}});
  // Ten times the frame interval passes, so an element that touched its image without having
  // sprites would have done it by now.
  RunFor(0.5f);
  EXPECT_EQ(o->GetComponent<engine::Image>()->sprite->name(), "ui/panel");
  auto* frames = One({{{"type", "RectTransform"}},
                      {{"type", "Image"}, {"sprite", "ui/panel"}},
                      {{"type", "UIAnimatedElement"}, {"speed", 0.1}, {"sprites", {"ui/icon_play", "ui/icon_pause"}}}});
  // Sampled halfway between changes at 0.1 s each: the first sprite appears after 0.1 and the
  // second after 0.2, so 0.15 and 0.25 do not depend on frame rounding.
  RunFor(0.15f);
  EXPECT_EQ(frames->GetComponent<engine::Image>()->sprite->name(), "ui/icon_play");
  RunFor(0.1f);
  EXPECT_EQ(frames->GetComponent<engine::Image>()->sprite->name(), "ui/icon_pause");
}

}  // namespace

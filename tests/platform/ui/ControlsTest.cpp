// Toggles, sliders, input fields and the snapping carousel.
#include <algorithm>
#include <utility>

#include "UiFixture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// Builds controls from JSON scene data, drives them with simulated presses and typed text, and
// compares their state and the actions they report. Call wires a control's event to a method of
// the UiProbe on "/Probe", and the tests read that probe's log back through log(). BuildWith has
// to run first, since lookups by path need the scene. Queued text and edits take effect in a later
// frame, so the tests step before reading the field. CarouselTest builds its scroller in SetUp, so
// its tests start with the scene ready.
Json Call(const std::string& method) {
  return Json::array({Json{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", method}}});
}

class ControlsTest : public UiTest {
 protected:
  // The probe is a root object beside the canvas because the actions made by Call name it by the
  // absolute path "/Probe".
  void BuildWith(Json canvasChildren) {
    Build(Json::array({Obj("Probe", Json::array({Json{{"type", "UiProbe"}}})), CanvasWith(std::move(canvasChildren))}));
  }
  // A reference to the live log: entries pile up over the whole test, so a comparison covers
  // everything reported since the build.
  Log& log() { return Get<UiProbe>("/Probe")->log; }
};

TEST_F(ControlsTest, ToggleFlipsShowsOneOfItsImagesAndReportsTheState) {
  // The two images have the same size and place, so the toggle must enable one and disable the
  // other to show its state.
  Json toggle = Obj("Toggle",
                    Json::array({Rt(0, 0, 132, 72), Json{{"type", "Toggle"},
                                                         {"isOn", false},
                                                         {"graphic", "./ImageBtnOn"},
                                                         {"offGraphic", "./ImageBtnOff"},
                                                         {"onValueChanged", Call("Toggled")}}}),
                    Json::array({Obj("ImageBtnOn", Json::array({Rt(0, 0, 132, 72), Json{{"type", "Image"}}})),
                                 Obj("ImageBtnOff", Json::array({Rt(0, 0, 132, 72), Json{{"type", "Image"}}}))}));
  BuildWith(Json::array({toggle}));
  auto* t = Get<engine::Toggle>("/Canvas/Toggle");
  auto* on = Get<engine::Image>("/Canvas/Toggle/ImageBtnOn");
  auto* off = Get<engine::Image>("/Canvas/Toggle/ImageBtnOff");
  Step();
  EXPECT_FALSE(on->enabled());
  EXPECT_TRUE(off->enabled());
  Tap(At(0, 0));
  EXPECT_TRUE(t->isOn);
  EXPECT_TRUE(on->enabled());
  EXPECT_FALSE(off->enabled());
  // The second tap turns it off again, which makes the SetIsOn(false) below a call without a
  // change.
  Tap(At(0, 0));
  t->SetIsOn(false);  // no change: no action
  // Changes the state but logs nothing, so the two taps account for the whole log.
  t->SetIsOnWithoutNotify(true);
  EXPECT_EQ(log(), (Log{"on", "off"}));
}

// Area and Fill stretch over their parents, so the track is the slider's full 400 width, from x =
// -200 to 200.
Json SliderObj(Json extra) {
  Json slider{{"type", "Slider"},
              {"handleRect", "./Area/Handle"},
              {"fillRect", "./Area/Fill"},
              {"onValueChanged", Call("Slid")}};
  // Keys in extra are added to the defaults and replace those of the same name.
  for (auto& [k, v] : extra.items()) slider[k] = v;
  Json stretch{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
  return Obj(
      "Slider", Json::array({Rt(0, 0, 400, 40), Json{{"type", "Image"}}, slider}),
      Json::array({Obj("Area", Json::array({stretch}),
                       Json::array({Obj("Fill", Json::array({stretch})),
                                    Obj("Handle", Json::array({Rt(0, 0, 40, 40), Json{{"type", "Image"}}}))}))}));
}

TEST_F(ControlsTest, SliderFollowsThePointerWithinItsRangeAndRoundsWholeNumbers) {
  BuildWith(Json::array({SliderObj({{"minValue", 1}, {"maxValue", 5}, {"wholeNumbers", true}, {"value", 2}})}));
  auto* s = Get<engine::Slider>("/Canvas/Slider");
  // x = 104 lies 76% along the track: 1 + 0.76 * (5 - 1) = 4.04.
  Down(At(-200 + 0.76f * 400, 0));  // 4.04 rounds to 4
  EXPECT_FLOAT_EQ(s->value, 4);
  // Still pressed, 200 beyond the right edge at x = 200; the drag goes on outside the slider's
  // rectangle.
  Pointer(At(400, 0), true);  // past the end: the maximum
  Up(At(400, 0));
  EXPECT_FLOAT_EQ(s->value, 5);
  // The handle sits at the value, the fill reaches it.
  engine::Rect h = Get<engine::RectTransform>("/Canvas/Slider/Area/Handle")->screenRect();
  // At the maximum the handle's centre is on the track's right end, x = 200.
  EXPECT_NEAR(h.x + h.width / 2, At(200, 0).x, 0.01f);
  EXPECT_FLOAT_EQ(Get<engine::RectTransform>("/Canvas/Slider/Area/Fill")->anchorMax.x, 1);
  s->SetValue(9);  // clamped, already 5: no action
  s->SetValue(2.4f);
  // The probe writes values times 100: 4 from the press, 5 from the drag, and 2 from
  // SetValue(2.4), which is rounded too. Releasing at an unchanged value adds no entry.
  EXPECT_EQ(log(), (Log{"slid 400", "slid 500", "slid 200"}));
}

// A limit of 0 sets no limit: the test that uses the default types eight characters and none is
// cut.
Json FieldObj(int limit = 0) {
  Json area = Obj(
      "Text Area", Json::array({Rt(0, 0, 380, 70)}),
      Json::array({Obj("Placeholder", Json::array({Rt(0, 0, 380, 70), Json{{"type", "Text"}, {"text", "Escribe"}}})),
                   Obj("Text", Json::array({Rt(0, 0, 380, 70), Json{{"type", "Text"}, {"richText", false}}}))}));
  return Obj("Field",
             Json::array({Rt(0, 0, 400, 88), Json{{"type", "Image"}},
                          Json{{"type", "InputField"},
                               {"textComponent", "./Text Area/Text"},
                               {"placeholder", "./Text Area/Placeholder"},
                               {"characterLimit", limit},
                               {"onEndEdit", Call("Named")}}}),
             Json::array({area}));
}

TEST_F(ControlsTest, InputFieldKeepsEveryTypedCharacterBehindItsEndMarker) {
  BuildWith(Json::array({FieldObj()}));
  auto* f = Get<engine::InputField>("/Canvas/Field");
  auto* label = Get<engine::Text>("/Canvas/Field/Text Area/Text");
  auto* placeholder = Get<engine::Text>("/Canvas/Field/Text Area/Placeholder");
  // Were it kept until the field has the focus, the "x" would show up in the text checked below.
  ui->QueueText("x");  // typed while nothing has the focus: goes nowhere
  Tap(At(0, 0));
  EXPECT_TRUE(f->isFocused());
  // A burst of keys within one frame, multi-byte letters included.
  for (const char* k : {"¿", "P", "e", "ñ", "a", " ", "ú", "?"}) ui->QueueText(k);
  // The burst gives "¿Peña ú?". Backspace removes the "?", Left puts the caret before the "ú", and
  // the "¡" goes in there, not at the end.
  ui->QueueEdit({engine::TextEdit::Kind::Backspace, {}});
  ui->QueueEdit({engine::TextEdit::Kind::Left, {}});
  ui->QueueText("¡");
  Step();
  EXPECT_EQ(f->text, "¿Peña ¡ú");
  // The marker belongs to the label only; the field's own text stays without it, and dropping the
  // label's last character gives that text back.
  EXPECT_EQ(label->text, "¿Peña ¡ú" + engine::InputField::kEndMarker);
  EXPECT_EQ(engine::DropLastCharacter(label->text), f->text);
  EXPECT_FALSE(placeholder->enabled());
  ui->QueueEdit({engine::TextEdit::Kind::Submit, {}});
  Step();
  EXPECT_FALSE(f->isFocused());
  // One entry for the whole edit: onEndEdit reports at the submit, not for each key.
  EXPECT_EQ(log(), Log{"text ¿Peña ¡ú"});
}

TEST_F(ControlsTest, InputFieldLimitAndFocusLoss) {
  BuildWith(Json::array({FieldObj(4)}));
  auto* f = Get<engine::InputField>("/Canvas/Field");
  Tap(At(0, 0));
  ui->QueueText("ab");
  // The limit counts characters, not bytes: "abñc" is four characters but five bytes in UTF-8. A
  // string that goes over it is cut, not refused whole, so only the "d" is lost.
  ui->QueueText("ñcd");
  Step();
  EXPECT_EQ(f->text, "abñc");
  ui->QueueEdit({engine::TextEdit::Kind::Backspace, {}});
  Step();
  // The field is 88 high around y = 0, so y = -300 is well outside it.
  Tap(At(0, -300));  // pressing elsewhere ends the edit
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(log(), Log{"text abñ"});
  // Pressing near the start of the text puts the caret there.
  Down(At(-187, 0));
  Up(At(-187, 0));
  // The label starts at x = -190, so the press at -187 was 3 units into it and the caret stands
  // before the "a".
  ui->QueueText("Z");
  Step();
  EXPECT_EQ(f->text, "Zabñ");
  // Empty input gives empty output, and a multi-byte letter goes as a whole.
  EXPECT_EQ(engine::DropLastCharacter(""), "");
  EXPECT_EQ(engine::DropLastCharacter("añ"), "a");
}

class CarouselTest : public ControlsTest {
 protected:
  // Five 100-wide avatars in a 200-wide view; the view centre is x = 0.
  void SetUp() override {
    ControlsTest::SetUp();
    Json items = Json::array();
    for (int i = 0; i < 5; ++i)
      items.push_back(
          Obj("avatar" + std::to_string(i), Json::array({Rt(0, 0, 100, 100), Json{{"type", "Image"}},
                                                         Json{{"type", "Button"}, {"onClick", Call("Clicked")}}})));
    // The content's left edge is 50 into the 200-wide view, so avatar0 covers 50 to 150 and starts
    // out centred at 100. Each further avatar is 100 more to the left-hand drag.
    Json content = Obj("Content",
                       Json::array({Json{{"type", "RectTransform"},
                                         {"anchorMin", {0, 0.5}},
                                         {"anchorMax", {0, 0.5}},
                                         {"pivot", {0, 0.5}},
                                         {"anchoredPosition", {50, 0}},
                                         {"sizeDelta", {500, 100}}},
                                    Json{{"type", "HorizontalLayoutGroup"}}}),
                       items);
    BuildWith(Json::array({Obj("Scroller",
                               Json::array({Rt(0, 0, 200, 100), Json{{"type", "Image"}}, Json{{"type", "RectMask2D"}},
                                            Json{{"type", "ScrollRect"},
                                                 {"content", "./Content"},
                                                 {"vertical", false},
                                                 {"snap", true},
                                                 {"onItemChanged", Call("Picked")}}}),
                               Json::array({content}))}));
    // Points into the scene, which owns the component, so it can be fetched only after the build.
    scroll = Get<engine::ScrollRect>("/Canvas/Scroller");
  }
  // Moves in equal steps, the last one exactly at toX. The hold frames keep the pointer pressed
  // and still before the release, so the drag does not end in motion.
  void Drag(float fromX, float toX, int steps, int holdFrames = 0) {
    Down(At(fromX, 0));
    for (int i = 1; i <= steps; ++i) Pointer(At(fromX + (toX - fromX) * i / steps, 0), true);
    for (int i = 0; i < holdFrames; ++i) Pointer(At(toX, 0), true);
    Up(At(toX, 0));
  }
  // Searches the whole log, where item reports are mixed in. Once true it stays true, so a check
  // for no click must come before any tap.
  bool clicked() { return std::count(log().begin(), log().end(), "click") > 0; }
  engine::ScrollRect* scroll = nullptr;
};

TEST_F(CarouselTest, SettlesOnTheItemNearestTheCentreAndReportsIt) {
  Step();
  EXPECT_EQ(scroll->closestItem(), Find("/Canvas/Scroller/Content/avatar0"));
  // avatar1 needs a shift of 100 and avatar2 one of 200, so 160 is 60 from the first and 40 from
  // the second.
  Drag(50, -110, 20, 30);  // dragged by 160 and held still: avatar2 is nearest
  RunFor(1.f);
  EXPECT_EQ(scroll->closestItem(), Find("/Canvas/Scroller/Content/avatar2"));
  engine::Rect r = Get<engine::RectTransform>("/Canvas/Scroller/Content/avatar2")->screenRect();
  EXPECT_NEAR(r.x + r.width / 2, At(0, 0).x, 0.6f);
  // Only the last entry is checked, as other items may be reported on the way.
  EXPECT_EQ(log().back(), "item 2");
}

TEST_F(CarouselTest, MouseWheelStepsOneItem) {
  Step();
  ui->QueueWheel({0, -1});  // wheel down: the next avatar
  // Puts the unpressed pointer over the scroller, so the wheel has a target.
  Pointer(At(0, 0), false);
  RunFor(0.5f);
  EXPECT_EQ(scroll->closestIndex(), 1);
  // Two notches up from item 1 still end at item 0.
  ui->QueueWheel({0, 2});
  Step();
  RunFor(0.5f);
  EXPECT_EQ(scroll->closestIndex(), 0);
}

TEST_F(CarouselTest, StopsAtTheEndsAndADragOverAButtonDoesNotClickIt) {
  Drag(0, 400, 10);  // pulling past the first item springs back to it
  RunFor(1.f);
  EXPECT_EQ(scroll->closestIndex(), 0);
  // Pulls 950 to the left, though the last avatar is centred after 400.
  Drag(50, -900, 10);
  RunFor(1.f);
  EXPECT_EQ(scroll->closestIndex(), 4);
  engine::Rect r = Get<engine::RectTransform>("/Canvas/Scroller/Content/avatar4")->screenRect();
  EXPECT_NEAR(r.x + r.width / 2, At(0, 0).x, 0.6f);
  // The first drag began on avatar0's button, yet neither drag left a click in the log.
  EXPECT_FALSE(clicked());
  Tap(At(0, 0));  // a tap without moving still clicks the avatar
  EXPECT_TRUE(clicked());
}

}  // namespace
}  // namespace uitest

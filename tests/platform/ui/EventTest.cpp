// Hit testing and the order of pointer events.
#include <utility>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

#include <SDL.h>

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// Checks which element a pointer press reaches and in what order the events arrive. Each button
// made here reports twice: its onClick logs "click" on the shared "/Probe", read by clicks(), and
// a listening probe on the button logs enter, down, up and exit, read by events(). Tests build a
// scene and then press through the fixture's helpers; the later ones also go in through Input and
// SDL's queue. The scene must exist before a log or element is looked up.
Json ButtonObj(const std::string& name, float x, float y, Json extra = Json::object()) {
  Json button{{"type", "Button"},
              {"onClick", Json::array({Json{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "Clicked"}}})}};
  for (auto& [k, v] : extra.items()) button[k] = v;
  return Obj(name, Json::array({Rt(x, y, 200, 80), Json{{"type", "Image"}}, button,
                                Json{{"type", "UiProbe"}, {"listen", true}}}));
}

class EventTest : public UiTest {
 protected:
  // Adds an EventSystem object too, for the tests that read the pointer and selection state
  // through EventSystem::current().
  void BuildWith(Json canvasChildren) {
    Build(Json::array({Obj("Probe", Json::array({Json{{"type", "UiProbe"}}})), CanvasWith(std::move(canvasChildren)),
                       Obj("EventSystem", Json::array({Json{{"type", "EventSystem"}}}))}));
  }
  // Buttons from ButtonObj share this log, so it tells how many clicks happened but not which
  // button took them.
  Log& clicks() { return Get<UiProbe>("/Probe")->log; }
  Log& events(const std::string& path) { return Get<UiProbe>(path)->log; }
};

TEST_F(EventTest, TapOnButtonSendsDownUpClickInOrder) {
  BuildWith(Json::array({ButtonObj("Btn", 0, 0)}));
  Down(At(10, 10));
  EXPECT_EQ(events("/Canvas/Btn"), (Log{"enter", "down"}));
  // The press alone does not click; the click waits for the release.
  EXPECT_TRUE(clicks().empty());
  Up(At(12, 8));
  // Released 2 units away but still on the button. Lifting also ends the hover, so "exit" follows
  // "up".
  EXPECT_EQ(events("/Canvas/Btn"), (Log{"enter", "down", "up", "exit"}));
  EXPECT_EQ(clicks(), Log{"click"});
}

TEST_F(EventTest, DraggingOffTheButtonCancelsTheClick) {
  BuildWith(Json::array({ButtonObj("Btn", 0, 0)}));
  Down(At(0, 0));
  Pointer(At(0, 200), true);
  Up(At(0, 200));
  // Here "exit" comes first, when the pointer leaves the 80-high button. The pressed button still
  // gets its "up", although the release happens elsewhere.
  EXPECT_EQ(events("/Canvas/Btn"), (Log{"enter", "down", "exit", "up"}));
  EXPECT_TRUE(clicks().empty());
  // Coming back onto it before lifting still clicks.
  Down(At(0, 0));
  Pointer(At(0, 200), true);
  Pointer(At(5, 0), true);
  Up(At(5, 0));
  // The cancelled press logged nothing, so this one entry belongs to the second press.
  EXPECT_EQ(clicks(), Log{"click"});
}

TEST_F(EventTest, TopmostElementTakesThePointerAndABlockingPanelSwallowsIt) {
  Json blocker = Obj(
      "Blocker",
      Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                   Json{{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}}));
  // Starts inactive, so the first tap can reach the buttons; it is last among the siblings and so
  // lies on top once shown.
  blocker["active"] = false;
  BuildWith(Json::array({ButtonObj("Under", 0, 0), ButtonObj("Over", 50, 0), blocker}));
  Tap(At(100, 0));  // only the later sibling is hit where they overlap
  EXPECT_EQ(clicks(), Log{"click"});
  EXPECT_TRUE(events("/Canvas/Under").empty());

  Find("/Canvas/Blocker")->SetActive(true);
  // Drops the click of the first tap, so an empty log means that the panel stopped both taps
  // below.
  clicks().clear();
  Tap(At(100, 0));
  Tap(At(-200, -300));
  EXPECT_TRUE(clicks().empty());
  EXPECT_EQ(engine::UiSystem::Current()->hovered(), nullptr);
}

TEST_F(EventTest, HigherSortingOrderCanvasIsHitFirstWhateverTheFileOrder) {
  // The cover fills the 540 x 960 reference area, so no part of the button beneath is left free.
  Json top = CanvasWith(Json::array({Obj("Cover", Json::array({Rt(0, 0, 540, 960), Json{{"type", "Image"}}}))}));
  top["name"] = "Popup";
  // Relies on CanvasWith putting the component that takes sortingOrder second in its list.
  top["components"][1]["sortingOrder"] = 5;
  // The popup comes first in the array, so its place in the file does not put it in front.
  Build(Json::array({Obj("Probe", Json::array({Json{{"type", "UiProbe"}}})), top,
                     CanvasWith(Json::array({ButtonObj("Btn", 0, 0)}))}));
  Tap(At(0, 0));
  EXPECT_TRUE(clicks().empty());
  // With the popup hidden the same tap reaches the button, which shows that the cover was what
  // stopped it.
  Find("/Popup")->SetActive(false);
  Tap(At(0, 0));
  EXPECT_EQ(clicks(), Log{"click"});
}

TEST_F(EventTest, GraphicsThatTakeNoPointerLetItThrough) {
  // Same size and place as the button and later in the list, so it would take the tap if it were a
  // raycast target.
  Json label = Obj("Label", Json::array({Rt(0, 0, 200, 80), Json{{"type", "Image"}, {"raycastTarget", false}}}));
  // The flag sits on the parent, yet it has to keep the button inside from being hit as well.
  Json group =
      Obj("Group", Json::array({Rt(0, 200, 400, 100), Json{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}}),
          Json::array({ButtonObj("Hidden", 0, 0)}));
  BuildWith(Json::array({ButtonObj("Btn", 0, 0), label, group}));
  Tap(At(0, 0));
  EXPECT_EQ(clicks(), Log{"click"});
  Tap(At(0, 200));
  // Still the single click from the first button; the one in the group added none.
  EXPECT_EQ(clicks(), Log{"click"});
}

TEST_F(EventTest, PressOnInterfaceMarksPointerAndSelectionForTheGame) {
  BuildWith(Json::array({ButtonObj("Btn", 0, 0)}));
  auto* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  Down(At(0, 0));
  EXPECT_TRUE(es->IsPointerOverGameObject());
  EXPECT_TRUE(engine::Input::IsPointerOverUI());
  // Selection happens on the press, before the button is released.
  EXPECT_EQ(es->currentSelectedGameObject(), Find("/Canvas/Btn"));
  Up(At(0, 0));
  // A tap on the game itself: not over the interface, selection cleared.
  Down(At(0, -400));
  EXPECT_FALSE(es->IsPointerOverGameObject());
  EXPECT_FALSE(engine::Input::IsPointerOverUI());
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  Up(At(0, -400));
}

TEST_F(EventTest, DisabledButtonShowsDisabledAndDoesNotClick) {
  BuildWith(Json::array({ButtonObj("Btn", 0, 0, {{"interactable", false}})}));
  Tap(At(0, 0));
  EXPECT_TRUE(clicks().empty());
  // The tint is read after a further frame.
  Step();
  auto* img = Get<engine::Image>("/Canvas/Btn");
  EXPECT_EQ(img->stateTint, Get<engine::Button>("/Canvas/Btn")->disabledColor);
  // A press on a button that is not interactable does not select it either.
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(EventTest, ScriptedPressClicksByPathAndReportsMissingElements) {
  BuildWith(Json::array({ButtonObj("Btn", 0, 0)}));
  EXPECT_TRUE(engine::Input::InjectPress("Canvas/Btn"));
  EXPECT_FALSE(engine::Input::InjectPress("Canvas/Nope"));
  // The return value only tells whether the element was found; the click is checked after a frame.
  Step();
  EXPECT_EQ(clicks(), Log{"click"});
  Find("/Canvas/Btn")->SetActive(false);
  // An inactive element counts as missing, even though the path is right.
  EXPECT_FALSE(engine::Input::InjectPress("/Canvas/Btn"));
}

TEST_F(EventTest, UnknownOperationInSceneDataIsALoadError) {
  // Target and component both exist in the scene below, so the method name is the one thing that
  // cannot be resolved. The error comes while loading, not at the first click.
  Json bad =
      Obj("Btn", Json::array({Rt(0, 0, 10, 10), Json{{"type", "Button"},
                                                     {"onClick", Json::array({Json{{"target", "/Probe"},
                                                                                   {"component", "UiProbe"},
                                                                                   {"method", "NoSuchThing"}}})}}}));
  EXPECT_THROW(engine::BuildAndWake(world(), Json::array({Obj("Probe", Json::array({Json{{"type", "UiProbe"}}})),
                                                          CanvasWith(Json::array({bad}))})),
               engine::LoadError);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The same taps through Input (the mouse and fingers of a real window) and
// typed text through SDL's event queue.
TEST_F(EventTest, TouchesAndTypedTextArriveThroughInputAndSdl) {
  Json field = Obj("Field", Json::array({Rt(0, -200, 400, 88), Json{{"type", "Image"}}, Json{{"type", "InputField"}}}));
  BuildWith(Json::array({ButtonObj("Btn", 0, 0), field}));
  // BeginFrame goes first so that the injected touch is part of the input that Step handles.
  auto frame = [&] {
    engine::Input::BeginFrame(dt);
    Step();
  };
  engine::Input::InjectTouch(engine::TouchPhase::Began, At(0, 0));
  frame();
  engine::Input::InjectTouch(engine::TouchPhase::Ended, At(0, 0));
  frame();
  frame();
  EXPECT_EQ(clicks(), Log{"click"});

  // SDL's event subsystem has to be running before events are pushed, hence an assertion that ends
  // the test.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  // This tap gives the field the focus; text typed without it would go nowhere.
  engine::Input::InjectTouch(engine::TouchPhase::Began, At(0, -200));
  frame();
  engine::Input::InjectTouch(engine::TouchPhase::Ended, At(0, -200));
  frame();
  for (const char* typed : {"¡", "o", "l", "é"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
    // SDL copies the event into its queue, so the local variable may go out of scope. All four
    // letters wait there for a single frame.
    SDL_PushEvent(&e);
  }
  frame();
  EXPECT_EQ(Get<engine::InputField>("/Canvas/Field")->text, "¡olé");
  // Empties the queue so that no event is left for a later test, then balances the
  // SDL_InitSubSystem call.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace uitest

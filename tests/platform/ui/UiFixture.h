// A headless engine with a 540 x 960 screen, helpers to build interface trees
// from JSON, and a pointer driven frame by frame.
#pragma once

#include <string>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace uitest {

using engine::Json;
using engine::Vector2;

// Records what the interface calls on it.
class UiProbe : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerExitHandler,
                public engine::IPointerEnterHandler {
  ZUPI_COMPONENT(UiProbe)
 public:
  void Clicked() { log.push_back("click"); }
  void Toggled(bool on) { log.push_back(on ? "on" : "off"); }
  void Slid(float v) { log.push_back("slid " + std::to_string(static_cast<int>(v * 100))); }
  void Named(const std::string& s) { log.push_back("text " + s); }
  void Picked(float index) { log.push_back("item " + std::to_string(static_cast<int>(index))); }
  void OnPointerDown(engine::PointerEventData&) override {
    if (listen) log.push_back("down");
  }
  void OnPointerUp(engine::PointerEventData&) override {
    if (listen) log.push_back("up");
  }
  void OnPointerEnter(engine::PointerEventData&) override {
    if (listen) log.push_back("enter");
  }
  void OnPointerExit(engine::PointerEventData&) override {
    if (listen) log.push_back("exit");
  }

  bool listen = false;
  std::vector<std::string> log;
  static void Fields(engine::FieldList& f) { f("listen", &UiProbe::listen); }
};

// A root canvas scaled from 540 x 960, with the given children.
inline Json CanvasWith(Json children) {
  return Json{{"name", "Canvas"},
              {"components", Json::array({Json{{"type", "RectTransform"}}, Json{{"type", "Canvas"}},
                                          Json{{"type", "CanvasScaler"}}})},
              {"children", std::move(children)}};
}

// A rectangle centred at (x, y) from the canvas centre, w x h reference pixels.
inline Json Rt(float x, float y, float w, float h) {
  return Json{{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

inline Json Obj(const std::string& name, Json components, Json children = Json::array()) {
  return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

class UiTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSizeForTests(540, 960);
  }
  void Build(const Json& objects) {
    engine::BuildAndWake(world(), objects);
    ui = &engine::UiSystem::Ensure();
  }
  engine::GameObject* Find(const std::string& path) { return world().Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Screen point of the canvas point (x, y) measured from the centre.
  static Vector2 At(float x, float y) { return {270 + x, 480 + y}; }
  void Pointer(Vector2 p, bool down) {
    ui->QueuePointer({true, down, p, false});
    Step();
  }
  void Down(Vector2 p) { Pointer(p, true); }
  void Up(Vector2 p) { Pointer(p, false); }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }

  engine::UiSystem* ui = nullptr;
};

}  // namespace uitest

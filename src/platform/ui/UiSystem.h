// The interface system: the engine system behind the event system. Once per
// frame (BeginFrame, after input) it hands typed text to the focused input
// field, lays the canvases out, finds the element under the pointer,
// delivers pointer and wheel events, runs scripted presses, and tells Input whether
// the pointer is over the interface.
//
// Lifecycle: created on demand by the first Canvas or EventSystem that
// wakes (UiSystem::Ensure), owned by the Engine like every system, and gone
// with it. Current() is that instance. It installs the handler of Input's
// scripted presses and an SDL event watch for typed text and the mouse wheel
// (so no key typed between frames is lost, whoever polls the events).
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/ui/EventSystem.h"

union SDL_Event;

namespace engine {

class Graphic;

// One reading of the pointer.
struct PointerSample {
  bool present = false;  // a touch or a mouse is there
  bool down = false;
  Vector2 position{};
  bool hovers = false;  // a mouse: stays "inside" after release
};

// Text editing as an input field receives it.
struct TextEdit {
  enum class Kind { Insert, Backspace, Delete, Left, Right, Home, End, Submit };
  Kind kind = Kind::Insert;
  std::string text;  // Kind::Insert
};

class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current();
  static UiSystem& Ensure();

  void BeginFrame() override;
  void SceneLoaded(const std::string& name) override;

  // ---- state the event system reports ---------------------------------------
  bool pointerOverUI() const { return overUI_; }
  GameObject* selected() const { return selected_.get(); }
  void SetSelected(GameObject* o);
  GameObject* hovered() const { return hovered_.empty() ? nullptr : hovered_.front().get(); }
  const PointerEventData& pointer() const { return data_; }
  // The graphic that takes the pointer at a screen point, over every canvas.
  Graphic* RaycastAll(Vector2 screen) const;

  // ---- tests and scripts ------------------------------------------------------
  // Pointer readings used instead of Input, one per frame, in order; the
  // last one holds until the next is queued.
  void QueuePointer(PointerSample s) { pointerQueue_.push_back(s); }
  void QueueText(const std::string& utf8) { QueueEdit({TextEdit::Kind::Insert, utf8}); }
  void QueueEdit(TextEdit e);
  void QueueWheel(Vector2 notches);
  // Presses an element by path now (down, up, click), as Input::InjectPress does.
  bool Press(const std::string& objectPath);
  float dragThreshold = 10;

 private:
  PointerSample ReadPointer();
  void ProcessPointer(const PointerSample& s);
  void HandlePress(GameObject* over);
  void HandleDrag();
  void HandleRelease(GameObject* over);
  void UpdateHover(GameObject* over);
  void HandleWheel(GameObject* over);
  void DeliverTextEdits();
  void RunQueuedPresses();
  static int WatchEvent(void* self, SDL_Event* e);

  PointerEventData data_;
  Ref<GameObject> selected_;
  Ref<GameObject> press_;
  Ref<GameObject> drag_;
  std::vector<Ref<GameObject>> hovered_;  // deepest first
  bool wasDown_ = false;
  bool overUI_ = false;
  bool pressOnUI_ = false;
  std::deque<PointerSample> pointerQueue_;
  std::optional<PointerSample> lastQueued_;  // holds between queued readings
  std::vector<std::string> pressQueue_;
  std::mutex editMutex_;
  std::vector<TextEdit> edits_;
  Vector2 wheel_{};
  bool textInputOn_ = false;
};

}  // namespace engine

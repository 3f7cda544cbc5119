// The interface's event system as game code sees it: which element is under
// the pointer, which one is selected, and the handler interfaces a component
// implements to hear the pointer.
//
//   class OnButtonLongPress : public engine::Component,
//                             public engine::IPointerDownHandler,
//                             public engine::IPointerUpHandler,
//                             public engine::IPointerExitHandler { ... };
//
// Rules (one pointer: the first touch, or the mouse):
// - Each event goes to the first object, from the element under the pointer
//   up through its parents, with an enabled component implementing the
//   handler; every such component of that object hears it.
// - Down goes where the pointer came down; up goes to the same object; a click
//   follows only when the pointer is released over the object that took the
//   down. Starting a drag on a draggable parent (a scroll view) cancels the
//   pending click: the pressed object hears up at once, no click follows.
// - Enter/exit: every object on the path from the root to the element under
//   the pointer is "inside"; leaving one sends exit. A finger lifting leaves
//   everything (a mouse keeps hovering).
// - Pressing an element selects it (if it is a Selectable and interactable);
//   pressing anything else clears the selection. A press on an element marks
//   the pointer as over the interface for the game (Input::IsPointerOverUI).
// - The mouse wheel goes to the first scroll handler up from the element.
// Events are delivered at the start of the frame (after input is read,
// before any Update), so handlers may create and destroy freely.
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

struct PointerEventData {
  Vector2 position{};                  // screen pixels, origin bottom-left
  Vector2 delta{};                     // since the last frame
  Vector2 pressPosition{};             // where the pointer came down
  GameObject* pointerEnter = nullptr;  // the element under the pointer
  GameObject* pointerPress = nullptr;  // the object that took the down
  GameObject* pointerDrag = nullptr;   // the object that takes drags
  Vector2 scrollDelta{};               // mouse wheel notches this frame (y up)
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// A drag handler also decides who takes drags: the first one up the hierarchy.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The mouse wheel over an element (desktop windows).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// The scene's event system object (one per scene). Its queries work on the
// shared interface state, so they answer the same from any EventSystem.
class EventSystem : public Component {
  ZUPI_COMPONENT(EventSystem)
 public:
  static void Fields(FieldList& f);
  // The enabled event system of the scene, or nullptr.
  static EventSystem* current();

  // Whether the pointer is over an interface element (or came down on one and is held).
  bool IsPointerOverGameObject() const;
  GameObject* currentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* o);

  void OnEnable() override;

  // Movement in reference pixels before a press becomes a drag.
  float pixelDragThreshold = 10;
};

}  // namespace engine

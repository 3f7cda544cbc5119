// ScrollRect: a scroll view. Dragging moves `content` inside `viewport`
// (the object's own rectangle when unset) along the enabled axes; on release
// the content keeps moving with inertia, slowing by decelerationRate per
// second, and an elastic view springs back inside its bounds (movementType
// 0 unrestricted, 1 elastic, 2 clamped). Time is real time, so a paused game
// still scrolls.
//
// With snap on, the view is a carousel: on release it settles with the
// content child nearest the viewport's centre (a quick flick moves on to the
// next) exactly on that centre; the ends stop at the first and last child.
// closestItem() is the child nearest the centre at any moment, and
// onItemChanged fires (float argument: its index) when that changes.
//
// The mouse wheel scrolls too (one notch, one carousel item).
//
// Lifecycle: dragging comes from the event system (the view is the drag
// handler of everything inside it, so a drag started on a button scrolls and
// cancels the button's click); the motion runs in LateUpdate.
#pragma once

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  ZUPI_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  static void Fields(FieldList& f);

  GameObject* closestItem() const;
  int closestIndex() const;
  // Centres the content on one of its children (at once, or by the snapping motion).
  void SnapTo(int index, bool immediate);
  // The same for the child holding `item` (an interface operation: a tapped
  // carousel item brings itself to the centre).
  void SnapToChild(GameObject* item);
  Vector2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void StopMovement() {
    velocity_ = {};
    snapping_ = false;
  }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  // A wheel notch moves scrollSensitivity reference pixels (a carousel: one item).
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  bool snap = false;
  float snapTime = 0.12f;
  float scrollSensitivity = 40;
  UiEvent onValueChanged;
  UiEvent onItemChanged;

 private:
  RectTransform* view() const;
  RectTransform* space() const;  // the content's parent: where anchoredPosition lives
  Rect ViewBounds() const;       // in space()
  Rect ContentBounds() const;    // in space()
  std::vector<Vector2> ItemCentres() const;
  // How far the content must move (in space()) to be back in bounds, after `delta`.
  Vector2 Offset(Vector2 delta) const;
  Vector2 Axes(Vector2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }
  void MoveContentTo(Vector2 anchored);
  void StartSnap(Vector2 flick);

  bool dragging_ = false;
  Vector2 velocity_{};
  Vector2 pointerStart_{};
  Vector2 contentStart_{};
  Vector2 prevPosition_{};
  bool snapping_ = false;
  Vector2 snapTarget_{};
  Vector2 snapVelocity_{};
  int lastClosest_ = -1;
};

}  // namespace engine

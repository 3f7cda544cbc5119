// RectTransform: the rectangle of an interface object, laid out inside its
// parent's rectangle by anchors, pivot, size and anchored position (the core
// Transform still holds rotation and local scale, and receives the computed
// local position).
//
//   anchorMin/anchorMax   where the corners hang in the parent (0..1 each axis)
//   pivot                 the point of the rectangle that sits at the anchors
//   anchoredPosition      pivot offset from the anchor point, reference pixels
//   sizeDelta             size minus the anchors' span (the size, when the
//                         anchors meet in one point)
//
// Units: reference pixels of the canvas (540 x 960 portrait); a canvas maps
// them to the screen. On a screen canvas, Transform positions of interface
// objects are screen pixels (origin bottom-left), so Transform::TransformPoint
// and friends work between an element's local space and the screen; on a
// world-space canvas they are world units (GetWorldCorners), and the screen
// calls below go through the canvas's camera.
//
// Lifecycle: fields may be written at any time; the Canvas lays everything
// out before hit testing and before drawing, and every query here brings the
// chain of parents up to date first (Canvas::ForceUpdateCanvases for all).
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  ZUPI_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  static void Fields(FieldList& f);

  // The rectangle in local space: (−pivot × size, size).
  Rect rect() const;
  Vector2 size() const {
    Rect r = rect();
    return {r.width, r.height};
  }
  RectTransform* parentRect() const;
  Canvas* canvas() const;  // the root canvas this element is drawn by

  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors spanning the parent (stretch) with zero insets.
  void Stretch();

  // Corners (bottom-left, top-left, top-right, bottom-right) in world space
  // (Transform positions) and on the screen, in pixels.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector2, 4> GetScreenCorners() const;
  // Axis-aligned bounds of the corners in screen pixels.
  Rect screenRect() const;
  bool ContainsScreenPoint(Vector2 screen) const;
  Vector2 ScreenToLocal(Vector2 screen) const;
  Vector2 LocalToScreen(Vector2 local) const;

  // Writes this element's local position (and a canvas root's placement) into
  // the Transform from the current fields and the parent's rectangle.
  void ApplyLayout();
  // Brings this element and its parents up to date.
  void RefreshChain() const;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
};

}  // namespace engine

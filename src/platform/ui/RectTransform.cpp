/*
 * Computes an element's rectangle from its anchors, pivot and size, and writes the resulting
 * position into its Transform. Sizes come from fields by recursion up the parents in rect(),
 * whereas places on the screen also depend on the Transforms above. Corner and point queries
 * therefore run RefreshChain first, then convert between local, world and screen space through the
 * outermost canvas.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/ui/Canvas.h"

namespace engine {

ZUPI_REGISTER(RectTransform)

void RectTransform::Fields(FieldList& f) {
  f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)(
      "anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Does not stop at the first canvas: one found higher up replaces it, so nested canvases resolve
// to the outermost.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

namespace {
// A root screen canvas: its rectangle is the screen's.
Canvas* RootCanvasOn(const RectTransform& rt) {
  Canvas* c = rt.gameObject()->GetComponent<Canvas>();
  return c && c->isRootCanvas() && c->isScreenSpace() ? c : nullptr;
}
}  // namespace

// Anchors add a share of the parent's size to sizeDelta: in a parent 540 wide, anchors 0 to 1 with
// sizeDelta.x = -40 give 500. Without a parent rectangle sizeDelta is the size. A root screen
// canvas ignores its own size and pivot fields.
Rect RectTransform::rect() const {
  Vector2 size = sizeDelta;
  if (Canvas* c = RootCanvasOn(*this)) {
    size = c->referenceSize();
  } else if (RectTransform* p = parentRect()) {
    Rect pr = p->rect();
    size = {pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  }
  Vector2 pv = RootCanvasOn(*this) ? Vector2{0.5f, 0.5f} : pivot;
  return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

// The reverse of rect(): takes the anchors' share off again, so a width of 500 stretched across a
// parent of 540 stores -40. The anchors stay as they are.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  RectTransform* p = parentRect();
  Rect pr = p ? p->rect() : Rect{};
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::ApplyLayout() {
  Transform& t = transform();
  if (Canvas* c = RootCanvasOn(*this)) {
    c->PlaceRoot(t);
    return;
  }
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // world space: placed by scene data
  RectTransform* p = parentRect();
  if (!p) return;  // a loose rectangle keeps the position its Transform has
  Rect pr = p->rect();
  Vector2 lo{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vector2 hi{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // Between spread anchors the pivot picks the point: with anchors at -270 and 270 and pivot.x =
  // 0.25 the element hangs from -135.
  Vector2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  Vector3 now = t.localPosition();
  // Layout has no say in depth, so z keeps its value.
  Vector3 want{anchorPoint.x + anchoredPosition.x, anchorPoint.y + anchoredPosition.y, now.z};
  if (!(want == now)) t.SetLocalPosition(want);
}

// The nearest rectangle above first, and so on up: by recursion rather than a
// list, since every graphic drawn asks this several times a frame.
void RectTransform::RefreshChain() const {
  GameObject* self = gameObject();
  for (GameObject* o = self->parent(); o; o = o->parent()) {
    if (const auto* rt = o->GetComponent<RectTransform>()) {
      rt->RefreshChain();
      break;
    }
  }
  // Looked up again from the object because ApplyLayout is not const and this method is.
  if (auto* rt = self->GetComponent<RectTransform>()) rt->ApplyLayout();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  RefreshChain();
  Rect r = rect();
  const Transform& t = transform();
  auto at = [&](float x, float y) { return t.TransformPoint({x, y, 0}); };
  return {at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
  auto w = GetWorldCorners();
  Canvas* c = canvas();
  std::array<Vector2, 4> out;
  for (size_t i = 0; i < 4; ++i) out[i] = c ? c->WorldToScreen(w[i]) : w[i].xy();
  return out;
}

Rect RectTransform::screenRect() const {
  auto c = GetScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation can put any corner outermost, so all four are compared; a rotated element gets the
  // upright box around it.
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
  RefreshChain();
  Canvas* c = canvas();
  Vector3 world = c ? c->ScreenToWorld(screen) : Vector3{screen.x, screen.y, 0};
  return transform().InverseTransformPoint(world).xy();
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
  RefreshChain();
  Vector3 world = transform().TransformPoint({local.x, local.y, 0});
  Canvas* c = canvas();
  return c ? c->WorldToScreen(world) : world.xy();
}

// Tested in local space, so a rotated element is hit on its own shape and not on its screen
// bounds. Points on an edge count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 p = ScreenToLocal(screen);
  Rect r = rect();
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

}  // namespace engine

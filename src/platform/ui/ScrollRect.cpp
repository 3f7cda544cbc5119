/*
 * Moves a content rectangle behind a view by writing its anchoredPosition, in answer to drags, the
 * wheel, snapping and leftover speed. The pointer handlers either place the content at once or set
 * a snap target; LateUpdate then glides, springs back or coasts, and during a drag measures the
 * speed to use after release. Moves go through MoveContentTo, and Offset tells how far a move
 * would leave the allowed range.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace engine {

ZUPI_REGISTER(ScrollRect)
ZUPI_UI_ACTION(ScrollRect, SnapToChild)

void ScrollRect::Fields(FieldList& f) {
  f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal)(
      "vertical", &ScrollRect::vertical)("movementType", &ScrollRect::movementType)(
      "elasticity", &ScrollRect::elasticity)("inertia", &ScrollRect::inertia)(
      "decelerationRate", &ScrollRect::decelerationRate)("snap", &ScrollRect::snap)("snapTime", &ScrollRect::snapTime)(
      "onValueChanged", &ScrollRect::onValueChanged)("onItemChanged", &ScrollRect::onItemChanged);
}

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// The content's parent is the space its anchoredPosition counts in, so a distance measured here
// can be added to that field directly.
RectTransform* ScrollRect::space() const {
  RectTransform* c = content.get();
  RectTransform* p = c ? c->parentRect() : nullptr;
  return p ? p : view();
}

namespace {
Rect BoundsIn(const RectTransform& of, const RectTransform& in) {
  auto corners = of.GetScreenCorners();
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (Vector2 c : corners) {
    Vector2 p = in.ScreenToLocal(c);
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
Vector2 Centre(Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

Rect ScrollRect::ViewBounds() const { return BoundsIn(*view(), *space()); }
Rect ScrollRect::ContentBounds() const { return BoundsIn(*content.get(), *space()); }

// An item's index is its place in this list. closestItem and SnapToChild count children by the
// same three conditions and must keep doing so, or an index would point at a different child.
std::vector<Vector2> ScrollRect::ItemCentres() const {
  std::vector<Vector2> out;
  RectTransform* c = content.get();
  if (!c) return out;
  for (GameObject* child : c->gameObject()->children())
    if (child->activeSelf() && !child->markedForDestroy())
      if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(Centre(BoundsIn(*rt, *space())));
  return out;
}

// Returns the correction needed if the content were moved by delta from where it stands now, zero
// when it stays in range. Without snap, a view from 0 to 300 and content from 0 to 800, delta.x =
// 50 gives -50, while delta.x = -600 puts the right edge at 200 and gives 100. Without snap,
// content must be set before the call.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 off{};
  Rect v = ViewBounds();
  if (snap) {
    // A carousel may bring its first and last item to the centre, no further.
    auto items = ItemCentres();
    if (items.empty()) return off;
    Vector2 vc = Centre(v);
    float lo[2] = {items[0].x, items[0].y}, hi[2] = {items[0].x, items[0].y};
    for (Vector2 p : items) {
      lo[0] = std::min(lo[0], p.x);
      hi[0] = std::max(hi[0], p.x);
      lo[1] = std::min(lo[1], p.y);
      hi[1] = std::max(hi[1], p.y);
    }
    auto axis = [](float lo_, float hi_, float centre) {
      if (lo_ > centre) return centre - lo_;
      if (hi_ < centre) return centre - hi_;
      return 0.f;
    };
    off = {axis(lo[0] + delta.x, hi[0] + delta.x, vc.x), axis(lo[1] + delta.y, hi[1] + delta.y, vc.y)};
    return Axes(off);
  }
  Rect c = ContentBounds();
  c.x += delta.x;
  c.y += delta.y;
  // Content smaller than the view rests at the top-left.
  if (c.width <= v.width)
    off.x = v.x - c.x;
  else if (c.x > v.x)
    off.x = v.x - c.x;
  else if (c.xMax() < v.xMax())
    off.x = v.xMax() - c.xMax();
  // y grows upwards, so resting at the top means matching the yMax edges.
  if (c.height <= v.height)
    off.y = v.yMax() - c.yMax();
  else if (c.yMax() < v.yMax())
    off.y = v.yMax() - c.yMax();
  else if (c.y > v.y)
    off.y = v.y - c.y;
  return Axes(off);
}

int ScrollRect::closestIndex() const {
  if (!content.get()) return -1;
  auto items = ItemCentres();
  Vector2 vc = Centre(ViewBounds());
  int best = -1;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < items.size(); ++i) {
    float d = (Axes(items[i] - vc)).sqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

GameObject* ScrollRect::closestItem() const {
  int i = closestIndex();
  if (i < 0) return nullptr;
  int k = 0;
  for (GameObject* child : content->gameObject()->children())
    if (child->activeSelf() && !child->markedForDestroy() && child->GetComponent<RectTransform>())
      if (k++ == i) return child;
  return nullptr;
}

// An axis that is switched off keeps its position, and a move that changes nothing raises no
// event. The Transform is updated before the event, so listeners that read it see the new place.
void ScrollRect::MoveContentTo(Vector2 anchored) {
  RectTransform* c = content.get();
  Vector2 want{horizontal ? anchored.x : c->anchoredPosition.x, vertical ? anchored.y : c->anchoredPosition.y};
  if (want == c->anchoredPosition) return;
  c->anchoredPosition = want;
  c->ApplyLayout();
  UiArg a;
  a.sender = this;
  onValueChanged.Invoke(a);
}

void ScrollRect::SnapTo(int index, bool immediate) {
  auto items = ItemCentres();
  if (!content.get() || index < 0 || index >= static_cast<int>(items.size())) return;
  // Shifts the content by the item's distance from the view's centre: centre 150, item at 400 and
  // content at -100 give a target of -350.
  Vector2 target = content->anchoredPosition + Axes(Centre(ViewBounds()) - items[static_cast<size_t>(index)]);
  velocity_ = {};
  if (immediate) {
    snapping_ = false;
    MoveContentTo(target);
  } else {
    snapping_ = true;
    snapTarget_ = target;
    snapVelocity_ = {};
  }
}

// Climbs from item to the direct child of content that holds it, so a button inside an entry can
// be passed. An item outside the content matches no child and nothing moves.
void ScrollRect::SnapToChild(GameObject* item) {
  RectTransform* c = content.get();
  if (!c) return;
  while (item && item->parent() != c->gameObject()) item = item->parent();
  int k = 0;
  for (GameObject* child : c->gameObject()->children()) {
    if (!child->activeSelf() || child->markedForDestroy() || !child->GetComponent<RectTransform>()) continue;
    if (child == item) return SnapTo(k, false);
    ++k;
  }
}

// Chooses as though the content had already moved on by flick: with the view centre at 150, items
// at 150 and 350 and a flick of -120, the aim is 270 and the second item wins, 80 away against
// 120.
void ScrollRect::StartSnap(Vector2 flick) {
  auto items = ItemCentres();
  if (items.empty()) return;
  // Where the content is headed: a flick carries the choice one item on.
  Vector2 vc = Centre(ViewBounds()) - Axes(flick);
  size_t best = 0;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < items.size(); ++i) {
    float d = Axes(items[i] - vc).sqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  SnapTo(static_cast<int>(best), false);
}

void ScrollRect::OnPointerDown(PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content.get()) return;
  dragging_ = true;
  snapping_ = false;
  velocity_ = {};
  // From where the finger came down, so the content stays under it.
  pointerStart_ = space()->ScreenToLocal(e.pressPosition);
  // OnDrag adds the whole travel to this start, so corrections at the edges do not build up from
  // one event to the next.
  contentStart_ = content->anchoredPosition;
}

namespace {
// Softens a stretch past the edge so that it nears viewSize but does not reach it: 100 in a view
// of 300 shows as about 46.
float Rubber(float overStretch, float viewSize) {
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / std::max(viewSize, 1.f) + 1)) * viewSize * Mathf::Sign(overStretch);
}
}  // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content.get()) return;
  Vector2 delta = space()->ScreenToLocal(e.position) - pointerStart_;
  Vector2 pos = contentStart_ + Axes(delta);
  Vector2 off = Offset(pos - content->anchoredPosition);
  if (movementType == MovementType::Clamped) pos += off;
  if (movementType == MovementType::Elastic) {
    Rect v = ViewBounds();
    // pos + off is the edge itself. off points back inside, so subtracting its softened length
    // leaves the content that far beyond the edge.
    if (off.x != 0) pos.x = pos.x + off.x - Rubber(off.x, v.width);
    if (off.y != 0) pos.y = pos.y + off.y - Rubber(off.y, v.height);
  }
  MoveContentTo(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  // Looks ahead by 0.12 seconds of travel at the release speed, which LateUpdate measures only
  // while inertia is on.
  if (snap) StartSnap(velocity_ * 0.12f);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c || dragging_) return;
  // A vertical list scrolls with the wheel's y; a horizontal one with either.
  float notches = vertical ? e.scrollDelta.y : (e.scrollDelta.x != 0 ? -e.scrollDelta.x : e.scrollDelta.y);
  if (notches == 0) return;
  if (snap) {
    int step = notches > 0 ? -1 : 1;  // wheel up: the previous (upper or left) item
    int target = std::clamp(closestIndex() + step, 0, static_cast<int>(ItemCentres().size()) - 1);
    SnapTo(target, false);
    return;
  }
  // Otherwise LateUpdate would carry on the old glide and undo the wheel's step.
  velocity_ = {};
  snapping_ = false;
  Vector2 move = vertical ? Vector2{0, -notches * scrollSensitivity} : Vector2{notches * scrollSensitivity, 0};
  Vector2 pos = c->anchoredPosition + move;
  // Under the wheel an elastic list stops at the edge too; only a drag stretches it.
  if (movementType != MovementType::Unrestricted) pos += Offset(pos - c->anchoredPosition);
  MoveContentTo(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  // The drag speed below divides by dt, so a frame without time must not get that far.
  if (dt <= 0) return;
  Vector2 pos = c->anchoredPosition;
  if (!dragging_) {
    if (snapping_) {
      Vector2 next{Mathf::SmoothDamp(pos.x, snapTarget_.x, snapVelocity_.x, snapTime, dt),
                   Mathf::SmoothDamp(pos.y, snapTarget_.y, snapVelocity_.y, snapTime, dt)};
      // SmoothDamp only creeps towards its target, so the last half unit is jumped; that ends the
      // glide and its change events.
      if ((next - snapTarget_).magnitude() < 0.5f) {
        next = snapTarget_;
        snapping_ = false;
      }
      MoveContentTo(next);
    } else {
      Vector2 off = Offset({});
      if (movementType == MovementType::Elastic && (off.x != 0 || off.y != 0)) {
        Vector2 target = pos + off;
        Vector2 next{Mathf::SmoothDamp(pos.x, target.x, velocity_.x, elasticity, dt),
                     Mathf::SmoothDamp(pos.y, target.y, velocity_.y, elasticity, dt)};
        if ((next - target).magnitude() < 0.5f) {
          next = target;
          velocity_ = {};
        }
        MoveContentTo(next);
      } else if (inertia && velocity_.sqrMagnitude() > 1) {
        // The power makes the slowdown independent of frame rate: at a rate of 0.25, one step of 1
        // second leaves a quarter of the speed, and two steps of 0.5 halve it twice.
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
        Vector2 next = pos + velocity_ * dt;
        if (movementType == MovementType::Clamped) next += Offset(next - pos);
        MoveContentTo(next);
      } else {
        velocity_ = {};
        if (movementType == MovementType::Clamped && (off.x != 0 || off.y != 0)) MoveContentTo(pos + off);
      }
    }
  } else if (inertia) {
    Vector2 now = (pos - prevPosition_) / dt;
    // Smooths the speed over frames: at dt = 0.02 the new reading counts for a fifth, and from 0.1
    // up it replaces the old one.
    velocity_ = velocity_ + (now - velocity_) * std::min(1.f, dt * 10);
  }
  prevPosition_ = c->anchoredPosition;
  int closest = closestIndex();
  // Checked after all movement, so one test covers drags, the wheel, snaps and changes to the list
  // itself. A list that has become empty reports -1.
  if (closest != lastClosest_) {
    lastClosest_ = closest;
    UiArg a;
    a.sender = this;
    a.floatValue = static_cast<float>(closest);
    onItemChanged.Invoke(a);
  }
}

}  // namespace engine

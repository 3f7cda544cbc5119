/*
 * Turns pointer events into the look and value of pressable controls. The pointer handlers record
 * two flags; currentState() combines them with the interactable flags up the hierarchy and the UI
 * system's selection, and ApplyLook() writes the resulting tint and sprite to the target graphic.
 * LateUpdate repeats this, so a field written directly shows up without a call. Toggle and Slider
 * treat their values alike: the setters notify listeners, while LateUpdate just brings the visuals
 * in line with the public field.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

ZUPI_REGISTER(Button)
ZUPI_REGISTER(Toggle)
ZUPI_REGISTER(Slider)

void Selectable::Fields(FieldList& f) {
  f("interactable", &Selectable::interactable)("targetGraphic", &Selectable::targetGraphic)(
      "normalColor", &Selectable::normalColor)("highlightedColor", &Selectable::highlightedColor)(
      "pressedColor", &Selectable::pressedColor)("disabledColor", &Selectable::disabledColor)(
      "pressedSprite", &Selectable::pressedSprite)("disabledSprite", &Selectable::disabledSprite)(
      "pressedContentOffset", &Selectable::pressedContentOffset);
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the control's own object, so a CanvasGroup beside it counts too. One
  // blocking group is enough, and a group nearer the control cannot lift it.
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}

Selectable::State Selectable::currentState() const {
  // The order of the tests is the priority. A press that slides off the control fails isPressed()
  // and falls through to Selected, because OnPointerDown selected the object.
  if (!IsInteractable()) return State::Disabled;
  if (isPressed()) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  if (UiSystem::Current() && UiSystem::Current()->selected() == gameObject()) return State::Selected;
  return State::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Image>();
}

void Selectable::ApplyLook() {
  Graphic* g = target();
  if (!g) return;
  State s = currentState();
  // Selected has no colour of its own and shares normalColor.
  g->stateTint = s == State::Disabled      ? disabledColor
                 : s == State::Pressed     ? pressedColor
                 : s == State::Highlighted ? highlightedColor
                                           : normalColor;
  auto* img = dynamic_cast<Image*>(g);
  if (!img) return;
  // A sprite that is neither swap sprite is taken as the new normal one, so code may change the
  // image while the game runs. Without the test, a swapped-in pressed sprite would be remembered
  // as normal and stay after release.
  if (!normalSpriteKnown_ || (img->sprite != pressedSprite && img->sprite != disabledSprite)) {
    normalSprite_ = img->sprite;
    normalSpriteKnown_ = true;
  }
  Sprite* want = normalSprite_;
  if (s == State::Pressed && pressedSprite) want = pressedSprite;
  if (s == State::Disabled && disabledSprite) want = disabledSprite;
  img->sprite = want;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  if (UiSystem* ui = UiSystem::Current()) ui->SetSelected(gameObject());
  ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Not gated on IsInteractable(): a control switched off in mid-press must still drop the flag.
  pointerDown_ = false;
  ApplyLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyLook();
}

void Selectable::OnDisable() {
  // A press does not outlive the component being disabled; it comes back unpressed even if no
  // release arrived meanwhile.
  pointerDown_ = pointerInside_ = false;
  ApplyLook();
}

// ---- Button -------------------------------------------------------------------

void Button::Fields(FieldList& f) {
  Selectable::Fields(f);
  f("onClick", &Button::onClick);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  // Checked here rather than in the click handler, so calls from code obey the same conditions.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  UiArg arg;
  arg.sender = this;
  onClick.Invoke(arg);
}

// ---- Toggle -------------------------------------------------------------------

void Toggle::Fields(FieldList& f) {
  Selectable::Fields(f);
  f("isOn", &Toggle::isOn)("graphic", &Toggle::graphic)("offGraphic", &Toggle::offGraphic)("onValueChanged",
                                                                                           &Toggle::onValueChanged);
}

void Toggle::Start() { ShowState(); }

void Toggle::LateUpdate() {
  // shown_ tells "not shown yet" from "shown as off", since shownOn_ starts out false. A direct
  // write to isOn is caught here without calling onValueChanged.
  if (!shown_ || shownOn_ != isOn) ShowState();
  Selectable::LateUpdate();
}

void Toggle::ShowState() {
  shown_ = true;
  shownOn_ = isOn;
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
  if (Graphic* g = offGraphic.get()) g->SetEnabled(!isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // The state and graphics change before the actions run, so a listener reading isOn sees the new
  // value.
  SetIsOnWithoutNotify(on);
  UiArg arg;
  arg.sender = this;
  arg.boolValue = on;
  arg.floatValue = on ? 1.f : 0.f;
  onValueChanged.Invoke(arg);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

// ---- Slider -------------------------------------------------------------------

void Slider::Fields(FieldList& f) {
  Selectable::Fields(f);
  f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)("wholeNumbers", &Slider::wholeNumbers)(
      "value", &Slider::value)("direction", &Slider::direction)("fillRect", &Slider::fillRect)(
      "handleRect", &Slider::handleRect)("onValueChanged", &Slider::onValueChanged);
}

float Slider::Clean(float v) const {
  // Sorting the limits lets minValue exceed maxValue, as Clamp gets them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, Clean(value)); }

void Slider::SetValueWithoutNotify(float v) {
  value = Clean(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float before = value;
  SetValueWithoutNotify(v);
  // Compares the cleaned value: with whole numbers from 0 to 10, going from 3 to 3.2 gives 3 again
  // and calls nothing.
  if (value == before) return;
  UiArg arg;
  arg.sender = this;
  arg.floatValue = value;
  onValueChanged.Invoke(arg);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnBeginDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

void Slider::FollowPointer(const PointerEventData& e) {
  // The handle (or fill) travels inside its parent's rectangle.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get())
    area = h->parentRect();
  else if (RectTransform* fr = fillRect.get())
    area = fr->parentRect();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local = area->ScreenToLocal(e.position);
  Rect r = area->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // A rectangle with x -100 and width 200 puts a pointer at local x 50 at 150 / 200 = 0.75, which
  // RightToLeft turns into 0.25. An empty rectangle gives 0 instead of dividing by zero.
  float t =
      horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  t = Mathf::Clamp01(t);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // The unary plus turns both lambdas into plain function pointers, giving the conditional one
  // type. The returned reference lets the code below assign to the chosen anchor component.
  float& (*axis)(Vector2&) = horizontal ? +[](Vector2& v) -> float& { return v.x; }
                                        : +[](Vector2& v) -> float& { return v.y; };
  if (RectTransform* f = fillRect.get()) {
    // At t = 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed. Anchors on the
    // other axis are left alone.
    axis(f->anchorMin) = reversed ? 1 - t : 0;
    axis(f->anchorMax) = reversed ? 1 : t;
  }
  if (RectTransform* h = handleRect.get()) {
    float at = reversed ? 1 - t : t;
    axis(h->anchorMin) = at;
    axis(h->anchorMax) = at;
  }
}

void Slider::LateUpdate() {
  // The public field may have been written directly, so it is brought into range before display,
  // without a notification.
  value = Clean(value);
  UpdateVisuals();
  Selectable::LateUpdate();
}

}  // namespace engine

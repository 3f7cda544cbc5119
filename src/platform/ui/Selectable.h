// Controls the player presses: the shared Selectable behaviour (interactable
// flag, normal / pressed / disabled looks) and Button, Toggle and Slider.
//
// Looks: the target graphic (the object's own Image unless targetGraphic
// says otherwise) is tinted by normalColor / pressedColor / disabledColor;
// when pressedSprite or disabledSprite is set, the image's sprite is swapped
// too. While pressed, the children are drawn moved by pressedContentOffset
// (reference pixels), so a label sinks with the pressed pill.
//
// Values: Toggle::SetIsOn and Slider::SetValue change the value and call the
// change actions when it really changed (SetIsOnWithoutNotify /
// SetValueWithoutNotify do not). Writing the public field directly only
// changes what is shown. Actions run inside pointer handling, at the start
// of the frame.
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  static void Fields(FieldList& f);

  // Interactable and not inside a non-interactable CanvasGroup.
  bool IsInteractable() const;
  State currentState() const;
  bool isPressed() const { return pointerDown_ && pointerInside_ && IsInteractable(); }
  Vector2 contentOffset() const { return isPressed() ? pressedContentOffset : Vector2{}; }
  Graphic* target() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override {}
  void OnDeselect() override {}
  void LateUpdate() override { ApplyLook(); }
  void OnDisable() override;

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor = Color::White();
  Color pressedColor{0.85f, 0.85f, 0.85f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.6f};
  Sprite* pressedSprite = nullptr;
  Sprite* disabledSprite = nullptr;
  Vector2 pressedContentOffset{};

 protected:
  void ApplyLook();

 private:
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  Sprite* normalSprite_ = nullptr;
  bool normalSpriteKnown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  ZUPI_COMPONENT(Button)
 public:
  static void Fields(FieldList& f);
  void OnPointerClick(PointerEventData& e) override;
  // What a click does, callable from code and scripts.
  void Press();

  UiEvent onClick;
};

class Toggle : public Selectable, public IPointerClickHandler {
  ZUPI_COMPONENT(Toggle)
 public:
  static void Fields(FieldList& f);
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;
  void Start() override;
  void LateUpdate() override;

  bool isOn = true;
  Ref<Graphic> graphic;     // shown while on
  Ref<Graphic> offGraphic;  // shown while off
  UiEvent onValueChanged;   // bool argument: the new state

 private:
  void ShowState();
  bool shownOn_ = false;
  bool shown_ = false;
};

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
  ZUPI_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  static void Fields(FieldList& f);

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void LateUpdate() override;

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent onValueChanged;  // float argument: the new value

 private:
  float Clean(float v) const;
  void FollowPointer(const PointerEventData& e);
  void UpdateVisuals();
};

}  // namespace engine

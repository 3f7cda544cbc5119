// ScreenKeyboard: the on-screen keyboard of one InputField. On a phone it
// opens whenever the field has the focus; on a desktop, where the physical
// keyboard types, it opens only from its toggle key (for playing with the
// mouse alone) and closes again with the focus.
//
// The keyboard must sit inside the field's object (a child of it): a press
// on a key then stays a press "inside" the selected field, so the field
// keeps its focus and its caret while keys are pressed. The keys are
// ScreenKeyboardKey components; they are no Selectables, so they never take
// the selection themselves.
//
// Keys: one character each (letters follow the shift state), "space",
// "backspace", "shift" (the next letter upper case; on at the start of an
// empty field), "done" (ends the edit, which closes the keyboard) and
// "toggle" (opens or closes it on a desktop).
//
// Lifecycle: Update shows or hides `keys` to follow the field's focus.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/ui/EventSystem.h"

namespace engine {
class InputField;
class Image;
}  // namespace engine

namespace zupi {

class ScreenKeyboard : public engine::Component {
  ZUPI_COMPONENT(ScreenKeyboard)
 public:
  void Start() override;
  void Update() override;

  // One key, as the keys call it.
  void Press(const std::string& key);
  bool isOpen() const { return m_open; }
  bool shift() const { return m_shift; }

  static void Fields(engine::FieldList& f);

  engine::Ref<engine::InputField> field;
  engine::Ref<engine::GameObject> keys;       // the panel of keys, shown while open
  engine::Ref<engine::GameObject> toggleKey;  // the desktop's open/close key (hidden on a phone)

 private:
  void Show(bool open);
  void SetShift(bool on);

  bool m_open = false;
  bool m_desktopOpen = false;  // opened from the toggle key on a desktop
  bool m_shift = true;
  bool m_wasFocused = false;
};

// One key of a ScreenKeyboard: its label (child "Label") shows `key`; a click
// sends it to `keyboard`, or when unset to the nearest one up the hierarchy.
class ScreenKeyboardKey : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerExitHandler,
                          public engine::IPointerClickHandler {
  ZUPI_COMPONENT(ScreenKeyboardKey)
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void LateUpdate() override;

  // Letters show upper or lower case with the keyboard's shift.
  void ShowCase(bool upper);
  bool isLetter() const;

  static void Fields(engine::FieldList& f);

  std::string key;
  engine::Ref<ScreenKeyboard> keyboard;
  engine::Color pressedColor{0.8f, 0.82f, 0.92f, 1};

 private:
  bool m_down = false;
};

}  // namespace zupi

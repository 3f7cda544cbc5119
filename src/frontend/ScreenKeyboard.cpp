/*
 * Turns clicks on key objects into edits of one InputField. A click travels from ScreenKeyboardKey
 * to Press, which edits the field through Apply or changes the shift or toggle state. Update polls
 * the field's focus and from it decides whether the panel of keys shows, so Press calls it
 * directly where the panel should follow at once. The shift state lives in the keyboard and is
 * pushed out to the labels of the keys.
 */
#include "frontend/ScreenKeyboard.h"

#include "frontend/Utils.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiSystem.h"

namespace zupi {

namespace {
// The key caps stretch to any key width with their rounded corners kept.
const bool kKeyCapSlices = [] {
  for (const char* s : {"menu/key_cap", "menu/key_cap_green"}) engine::UiSprites::RegisterSlice(s, {16, 16, 16, 16});
  return true;
}();
}  // namespace

void ScreenKeyboard::Fields(engine::FieldList& f) {
  f("field", &ScreenKeyboard::field)("keys", &ScreenKeyboard::keys)("toggleKey", &ScreenKeyboard::toggleKey);
}

void ScreenKeyboard::Start() {
  // A phone's keyboard opens with the focus: no toggle there.
  if (engine::GameObject* t = toggleKey.get(); t && engine::Input::isMobilePlatform()) t->SetActive(false);
  Show(false);
  SetShift(true);
}

void ScreenKeyboard::Update() {
  engine::InputField* f = field.get();
  bool focused = f && f->isFocused();
  // Only the frame in which the focus arrives sets shift from the text; without m_wasFocused, each
  // frame would undo the player's own use of shift.
  if (focused && !m_wasFocused) SetShift(f->text.empty());
  // Losing the focus forgets the toggle, so on a desktop a newly focused field starts with the
  // keyboard closed.
  if (!focused) m_desktopOpen = false;
  m_wasFocused = focused;
  Show(focused && (engine::Input::isMobilePlatform() || m_desktopOpen));
}

void ScreenKeyboard::Show(bool open) {
  m_open = open;
  if (engine::GameObject* k = keys.get(); k && k->activeSelf() != open) k->SetActive(open);
}

void ScreenKeyboard::SetShift(bool on) {
  m_shift = on;
  engine::GameObject* k = keys.get();
  if (!k) return;
  // Start hides the panel before it sets shift, so this search has to reach keys on an inactive
  // panel as well.
  for (ScreenKeyboardKey* key : k->GetComponentsInChildren<ScreenKeyboardKey>(true)) key->ShowCase(on);
}

void ScreenKeyboard::Press(const std::string& key) {
  engine::InputField* f = field.get();
  if (!f) return;
  if (key == "toggle") {
    // Only a keyboard that is showing with the toggle's flag set gets closed; in the other cases
    // the flag turns on.
    m_desktopOpen = !(m_open && m_desktopOpen);
    // The focus is requested before Update runs, because Update clears m_desktopOpen while the
    // field has none.
    if (!f->isFocused()) f->ActivateInputField();
    Update();
    return;
  }
  if (!f->isFocused()) return;
  using Kind = engine::TextEdit::Kind;
  if (key == "shift") {
    SetShift(!m_shift);
  } else if (key == "backspace") {
    f->Apply({Kind::Backspace, {}});
  } else if (key == "space") {
    f->Apply({Kind::Insert, " "});
  } else if (key == "done") {
    f->Apply({Kind::Submit, {}});
    Update();
  } else if (!key.empty()) {
    // Shift lasts for one key: with it on, "a" goes in as "A" and the next "b" stays "b". A key
    // such as "1" uses it up too.
    f->Apply({Kind::Insert, m_shift ? Utils::ToUpper(key) : key});
    if (m_shift) SetShift(false);
  }
}

// ---- keys ---------------------------------------------------------------------------

void ScreenKeyboardKey::Fields(engine::FieldList& f) {
  f("key", &ScreenKeyboardKey::key)("keyboard", &ScreenKeyboardKey::keyboard)("pressedColor",
                                                                              &ScreenKeyboardKey::pressedColor);
}

// A letter is a single character whose two cases differ: "ñ" and "Ñ" do, "1" has one form, and
// names such as "shift" are too long to count.
bool ScreenKeyboardKey::isLetter() const {
  return engine::CharacterCount(key) == 1 && Utils::ToLower(key) != Utils::ToUpper(key);
}

void ScreenKeyboardKey::ShowCase(bool upper) {
  if (!isLetter()) return;
  engine::GameObject* label = gameObject()->FindChild("Label");
  if (auto* t = label ? label->GetComponent<engine::Text>() : nullptr) t->SetText(upper ? Utils::ToUpper(key) : key);
}

void ScreenKeyboardKey::OnPointerDown(engine::PointerEventData&) { m_down = true; }
void ScreenKeyboardKey::OnPointerUp(engine::PointerEventData&) { m_down = false; }
// Leaving the key drops the pressed look, and coming back does not restore it without a new press.
void ScreenKeyboardKey::OnPointerExit(engine::PointerEventData&) { m_down = false; }

void ScreenKeyboardKey::OnPointerClick(engine::PointerEventData&) {
  ScreenKeyboard* k = keyboard.get();
  if (!k) k = GetComponentInParent<ScreenKeyboard>();
  if (k) k->Press(key);
}

void ScreenKeyboardKey::LateUpdate() {
  if (auto* img = GetComponent<engine::Image>()) img->color = m_down ? pressedColor : engine::Color::White();
}

ZUPI_REGISTER(ScreenKeyboard)
ZUPI_REGISTER(ScreenKeyboardKey)

}  // namespace zupi

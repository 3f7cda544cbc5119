/*
 * Edits one string while the field has focus. Selection switches focus on and off through OnSelect
 * and OnDeselect, and Apply ignores edits that arrive without it. The caret counts code points
 * while the string holds UTF-8 bytes, so ByteOffset converts before cuts and insertions. When an
 * edit alters the text, string and caret change first, then Changed refreshes the label and tells
 * the listeners.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

ZUPI_REGISTER(InputField)

const std::string InputField::kEndMarker = "\xE2\x80\x8B";

void InputField::Fields(FieldList& f) {
  Selectable::Fields(f);
  f("text", &InputField::text)("textComponent", &InputField::textComponent)("placeholder", &InputField::placeholder)(
      "characterLimit", &InputField::characterLimit)("readOnly", &InputField::readOnly)(
      "appendEndMarker", &InputField::appendEndMarker)("caretColor", &InputField::caretColor)(
      "onValueChanged", &InputField::onValueChanged)("onEndEdit", &InputField::onEndEdit)("onSelect",
                                                                                          &InputField::onSelect);
}

namespace {

// Steps over a lead byte and its continuation bytes (10xxxxxx) per code point: in "año", 2 gives
// byte 3. Counts past the end stop at the size.
size_t ByteOffset(const std::string& s, int codePoints) {
  size_t i = 0;
  for (int k = 0; k < codePoints && i < s.size(); ++k) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Typed text without control characters (a pasted line break ends nothing).
std::string Printable(const std::string& s) {
  std::string out;
  // The cast lets UTF-8 bytes through: as signed chars they would be negative and fail the test.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  return out;
}

}  // namespace

UiArg InputField::Arg() const {
  UiArg a;
  a.sender = const_cast<InputField*>(this);
  a.stringValue = text;
  return a;
}

void InputField::ActivateInputField() {
  if (UiSystem* ui = UiSystem::Current())
    ui->SetSelected(gameObject());
  else
    OnSelect();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  UiSystem* ui = UiSystem::Current();
  if (ui && ui->selected() == gameObject())
    ui->SetSelected(nullptr);
  else
    OnDeselect();
}

void InputField::OnSelect() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  caret_ = CharacterCount(text);
  onSelect.Invoke(Arg());
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base class runs first because the press may be what gives the field focus; OnSelect puts
  // the caret at the end, and this moves it to the pressed place.
  if (focused_) caret_ = CaretIndexAt(e.position);
}

int InputField::CaretIndexAt(Vector2 screen) {
  Text* t = textComponent.get();
  RectTransform* rt = t ? t->rectTransform() : nullptr;
  int count = CharacterCount(text);
  if (!rt) return count;
  ShowText();
  Vector2 p = rt->ScreenToLocal(screen);
  int best = count;
  float bestD = 1e30f;
  for (int i = 0; i <= count; ++i) {
    float lh = 0;
    Vector2 c = t->CaretLocalPosition(i, &lh);
    float dy = p.y < c.y ? c.y - p.y : p.y > c.y + lh ? p.y - c.y - lh : 0;  // off the caret's line
    // Leaving the line costs four times as much as moving along it: 10 units sideways score 10, 3
    // units off the line score 12, so the pressed line wins.
    float d = std::fabs(c.x - p.x) + dy * 4;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // Cleared before the listeners run, so a handler that ends the edit again returns at once
  // instead of firing onEndEdit twice.
  focused_ = false;
  ShowText();
  onEndEdit.Invoke(Arg());
}

void InputField::OnDisable() {
  // Drops focus without invoking onEndEdit; an OnDeselect arriving later finds no focus and
  // returns.
  focused_ = false;
  Selectable::OnDisable();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text = t;
  caret_ = std::min(caret_, CharacterCount(text));
  ShowText();
}

void InputField::Changed() {
  ShowText();
  onValueChanged.Invoke(Arg());
}

void InputField::Apply(const TextEdit& e) {
  if (!focused_) return;
  int count = CharacterCount(text);
  // text is public and may have been shortened since the last edit.
  caret_ = std::clamp(caret_, 0, count);
  switch (e.kind) {
    case TextEdit::Kind::Insert: {
      if (readOnly) return;
      std::string add = Printable(e.text);
      if (characterLimit > 0) {
        // With a limit of 10 and 8 code points present, room is 2 and the rest of the typed text
        // is dropped, cut between code points. A limit of 0 means none.
        int room = characterLimit - count;
        if (room <= 0) return;
        add = add.substr(0, ByteOffset(add, room));
      }
      if (add.empty()) return;
      text.insert(ByteOffset(text, caret_), add);
      caret_ += CharacterCount(add);
      Changed();
      return;
    }
    case TextEdit::Kind::Backspace:
      if (readOnly || caret_ == 0) return;
      // Removes the whole code point before the caret: in "año" with the caret at 2, bytes 1 and 2
      // go.
      text.erase(ByteOffset(text, caret_ - 1), ByteOffset(text, caret_) - ByteOffset(text, caret_ - 1));
      --caret_;
      Changed();
      return;
    case TextEdit::Kind::Delete:
      if (readOnly || caret_ >= count) return;
      text.erase(ByteOffset(text, caret_), ByteOffset(text, caret_ + 1) - ByteOffset(text, caret_));
      Changed();
      return;
    case TextEdit::Kind::Left:
      caret_ = std::max(0, caret_ - 1);
      return;
    case TextEdit::Kind::Right:
      caret_ = std::min(count, caret_ + 1);
      return;
    case TextEdit::Kind::Home:
      caret_ = 0;
      return;
    case TextEdit::Kind::End:
      caret_ = count;
      return;
    case TextEdit::Kind::Submit:
      DeactivateInputField();
      return;
  }
}

void InputField::ShowText() {
  if (Text* t = textComponent.get()) {
    // What is typed is shown as typed, never read as markup.
    t->SetPlainText(appendEndMarker ? text + kEndMarker : text);
    if (focused_)
      t->ShowCaret(std::clamp(caret_, 0, CharacterCount(text)), caretColor);
    else
      t->HideCaret();
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::LateUpdate() {
  // Repeated every frame, so a value assigned directly to text is shown too.
  ShowText();
  Selectable::LateUpdate();
}

}  // namespace engine

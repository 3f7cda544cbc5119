// InputField: a one-line text field. Pressing it gives it the focus (it
// becomes the selected element and SDL's text input starts); typed text,
// Backspace, Delete, arrows, Home and End edit at the caret; Return ends the
// edit (onEndEdit), as does selecting anything else.
//
// Shown through two children the scene names: textComponent (the label that
// shows the text, "Text Area/Text") and placeholder (shown while the field is
// empty). The label holds the text followed by one invisible end-marker
// character (U+200B), as the game's name screen expects; the marker is never
// drawn, and `text` itself holds exactly what was typed (DropLastCharacter
// on the label's text gives it back). Every typed character is kept in order:
// text typed between frames is queued and applied at the start of the next.
// characterLimit (code points, 0 = none) is the only thing that refuses input.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace engine {

class Text;

class InputField : public Selectable {
  ZUPI_COMPONENT(InputField)
 public:
  static void Fields(FieldList& f);
  static const std::string kEndMarker;  // U+200B in UTF-8

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  void SetTextWithoutNotify(const std::string& t);
  // One edit as typed (the interface system calls it for the focused field).
  void Apply(const TextEdit& e);
  int caretPosition() const { return caret_; }

  // Pressing the field puts the caret at the pressed letter.
  void OnPointerDown(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void LateUpdate() override;
  void OnDisable() override;

  std::string text;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  bool readOnly = false;
  bool appendEndMarker = true;
  Color caretColor{0.18f, 0.16f, 0.36f, 1};
  UiEvent onValueChanged;  // string argument: the text
  UiEvent onEndEdit;       // string argument: the text
  UiEvent onSelect;        // string argument: the text

 private:
  void Changed();
  void ShowText();
  UiArg Arg() const;
  int CaretIndexAt(Vector2 screen);

  bool focused_ = false;
  int caret_ = 0;  // code points before the caret
};

}  // namespace engine

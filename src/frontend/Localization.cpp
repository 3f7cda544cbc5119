#include "frontend/Localization.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Text.h"

namespace zupi {

void Localization::Fields(engine::FieldList& f) {
  f("textField", &Localization::textField)("SpanishText", &Localization::SpanishText)("NonSpanishText",
                                                                                      &Localization::NonSpanishText);
}

void Localization::Start() {
  if (!textField) textField = GetComponent<engine::Text>();
  UpdateText();
}

void Localization::UpdateText() {
  if (engine::Culture::IsSpanish() && !SpanishText.empty())
    SetText(SpanishText);
  else if (!NonSpanishText.empty())
    SetText(NonSpanishText);
}

void Localization::SetText(const std::string& text) {
  if (engine::Text* t = textField.get()) t->SetText(text);
}

void Localization::SetSpanishString(const std::string& text, bool /*updateNow*/) {
  if (text == SpanishText) return;
  SpanishText = text;
  UpdateText();
}

void Localization::SetNonSpanishString(const std::string& text) {
  if (text == NonSpanishText) return;
  NonSpanishText = text;
  UpdateText();
}

ZUPI_REGISTER(Localization)

}  // namespace zupi

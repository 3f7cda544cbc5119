/*
 * Keeps one label in step with the interface language by comparing what it shows with the texts
 * held here. Awake records the label's initial text, OnEnable subscribes to language changes and
 * catches up, and Start writes only if that initial text is still there.
 */
#include "frontend/Localization.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"

namespace zupi {

void Localization::Fields(engine::FieldList& f) {
  f("textField", &Localization::textField)("SpanishText", &Localization::SpanishText)("NonSpanishText",
                                                                                      &Localization::NonSpanishText);
}

void Localization::Awake() {
  if (!textField) textField = GetComponent<engine::Text>();
  if (engine::Text* t = textField.get()) m_authored = t->text;
}

void Localization::OnEnable() {
  // Removing first keeps a repeated enable from leaving two subscriptions.
  engine::Texts::languageChanged.Remove(this, &Localization::LanguageChanged);
  engine::Texts::languageChanged.Add(this, &Localization::LanguageChanged);
  LanguageChanged();
}

void Localization::OnDisable() { engine::Texts::languageChanged.Remove(this, &Localization::LanguageChanged); }

void Localization::Start() {
  if (!textField) textField = GetComponent<engine::Text>();
  engine::Text* t = textField.get();
  if (t && t->text == m_authored) UpdateText();
}

void Localization::UpdateText() {
  // In Spanish with an empty SpanishText the other text is shown, if there is one.
  if (engine::Texts::spanish() && !SpanishText.empty())
    SetText(SpanishText);
  else if (!English().empty())
    SetText(English());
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

const std::string& Localization::English() const {
  // The table is asked only when there is a Spanish text and no other one. A miss returns the
  // empty NonSpanishText, which UpdateText then refuses to show.
  if (!NonSpanishText.empty() || SpanishText.empty()) return NonSpanishText;
  const std::string* fromTable = engine::Texts::EnglishOf(SpanishText);
  return fromTable ? *fromTable : NonSpanishText;
}

bool Localization::ShowsOneOfMine() const {
  const engine::Text* t = textField.get();
  // A plain label holds what a player or the service wrote, even when it reads like one of mine.
  if (!t || t->text.empty() || !t->richText) return false;
  return t->text == SpanishText || t->text == English();
}

void Localization::LanguageChanged() {
  if (ShowsOneOfMine()) UpdateText();
}

ZUPI_REGISTER(Localization)

}  // namespace zupi

/*
 * Toggles the interface between Spanish and English and keeps the button's caption in step. The
 * caption is read back from engine::Texts after each switch, so it names the language in force,
 * not the one asked for.
 */
#include "frontend/LanguageChoice.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "profile/LanguageSettings.h"

namespace zupi {

void LanguageChoice::Fields(engine::FieldList& f) { f("label", &LanguageChoice::label); }

void LanguageChoice::Start() { ShowLanguage(); }

void LanguageChoice::Switch() {
  bool spanish = engine::Texts::spanish();
  LanguageSettings::Choose(spanish ? engine::Language::English : engine::Language::Spanish);
  ShowLanguage();
}

void LanguageChoice::ShowLanguage() {
  if (engine::Text* t = label.get()) t->SetText(engine::Texts::spanish() ? "Español" : "English");
}

ZUPI_REGISTER(LanguageChoice)
ZUPI_UI_ACTION(LanguageChoice, Switch)

}  // namespace zupi

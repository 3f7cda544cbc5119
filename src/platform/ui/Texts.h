// The game's texts in its two languages and the language the interface
// speaks. One table, assets/data/texts.json, holds every text the game
// chooses, keyed by its Spanish wording with the English beside it; the
// scene generators write both into the scenes' Localization components and
// code asks Tr for a text it sets. What players or the service wrote never
// goes through here.
//
// Lifecycle: the table is read at the first look-up (and again when the
// assets folder changes). Until the profile picks a language the system's
// decides: Spanish on a Spanish system, English on any other. A change of
// language raises languageChanged, so open screens can redraw their labels.
#pragma once

#include <string>
#include <vector>

#include "platform/Notice.h"

namespace engine {

enum class Language { Spanish = 0, English = 1 };

class Texts {
 public:
  static Language language();
  static bool spanish() { return language() == Language::Spanish; }
  // The language a first start picks: the system's, or English for one the game does not speak.
  static Language SystemDefault();
  static void SetLanguage(Language language);
  // Forgets the choice, so the system's language decides again.
  static void FollowSystem();
  // Tests speak Spanish whatever the machine's locale: they pin the system's
  // language here, and ResetForTests forgets both the pin and the choice.
  static void SetSystemLanguageForTests(Language language);
  static void ResetForTests();

  // The English of a Spanish text, or nullptr when the table lacks it.
  static const std::string* EnglishOf(const std::string& spanish);
  // Every entry of the table (Spanish, English), in the table's order.
  static const std::vector<std::pair<std::string, std::string>>& Entries();

  // The codes the store keeps: "es", "en" (any other code reads as English).
  static const char* Code(Language language);
  static Language FromCode(const std::string& code);

  static inline Notice languageChanged;
};

// A text the game shows, in the interface language: the Spanish as written,
// or its English from the table (the Spanish, with one warning, when the
// table lacks it). Each "{}" is replaced by the next of args, in order.
std::string Tr(const std::string& spanish, const std::vector<std::string>& args = {});

}  // namespace engine

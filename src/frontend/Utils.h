// Utils: the player-name rules shared by the name screen and the texts that
// speak two languages. The forbidden-word lists are data files shipped with
// the game (assets/data/words/forbidden_es.txt and forbidden_en.txt, one
// lower-case word a line), read on first use. Words are compared in their
// folded form (the service's WordFold: case, accents, look-alike letters,
// digits written for letters) and a typed word may repeat letters of the
// listed one ("puuuta"). What a display name may hold at all is the
// service's rule (DisplayName.h), which the name screen applies before it
// sends a name, so both judge a name alike.
//
// Names come from an input field whose label ends with one invisible
// end-marker character (engine::InputField::kEndMarker); FormatPlayerName cuts
// that marker off when it is there and never eats a typed character.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "DisplayName.h"  // the service's display-name rules
#include "platform/ui/Culture.h"

namespace zupi {

class Utils {
 public:
  // Whether `word` (already lower-cased and trimmed by the caller) is in the
  // forbidden list of `lang`: the Spanish list on Spanish devices, the English
  // list on English ones, never on any other language. Whole-word, exact.
  static bool IsProfaneWord(const std::string& word, engine::SystemLanguage lang);
  // Whether a word of the name, or the name read as one word, is forbidden in `lang`.
  static bool HasProfaneWord(const std::string& name, engine::SystemLanguage lang);
  // Why a name was refused, for the player.
  static std::string RefusalMessage(zupi::backend::NameRefusal refusal);
  // The device's system language is Spanish.
  static bool IsSpanish();
  // The stored form of a typed name: the end marker cut off, normalised as the
  // service does (composed letters, blanks trimmed, single spaces), every
  // letter lower case but the first, which is upper case.
  // Empty input gives an empty text.
  static std::string FormatPlayerName(const std::string& stringTxt);

  // ---- helpers of the rules, also used by the name screen -----------------------
  // Lower case for the letters of Latin (Latin-1 and Extended-A), Greek and Cyrillic.
  static std::string ToLower(const std::string& utf8);
  static std::string ToUpper(const std::string& utf8);
  // Splits at blanks (spaces, tabs, line breaks); no empty words.
  static std::vector<std::string> SplitWords(const std::string& utf8);
  // Strips spaces and tabs at both ends.
  static std::string Trim(const std::string& utf8);
  // The text without the input field's end marker when it ends with one.
  static std::string WithoutEndMarker(const std::string& utf8);
  // Whether the name holds a control, invisible or direction-changing
  // character (the service refuses these as display names).
  static bool HasHiddenOrDirectionChars(const std::string& utf8);

  // The lists as loaded (tests, and the count in the log).
  static const std::set<std::string>& m_excludedWordsSpanish();
  static const std::set<std::string>& m_excludedWords();
  // Reads the lists again on next use (they are read again anyway when the
  // assets folder changes).
  static void ReloadWordLists();
};

}  // namespace zupi

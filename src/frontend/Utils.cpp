/*
 * Cleans and formats typed names, and looks words up in the forbidden lists. The lists are read
 * from the assets folder into one shared cache, which also holds them in folded form, keyed by the
 * word with its repeated letters made one. A profanity check goes from the whole name to its
 * words, then through their possible readings to that keyed form. The text helpers work on UTF-8,
 * and FormatPlayerName chains them with the service's normalisation.
 */
#include "frontend/Utils.h"

#include <fstream>
#include <map>
#include <optional>

#include "Text.h"  // the service's display-name character rule
#include "Unicode.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/InputField.h"

namespace zupi {

namespace {

struct WordLists {
  std::string root;  // the assets folder they were read from
  std::set<std::string> spanish;
  std::set<std::string> english;
  std::map<std::string, std::vector<std::string>> spanishFolded, englishFolded;
};

// A list that cannot be opened is logged and comes back empty, so it forbids nothing.
std::set<std::string> ReadWords(const std::string& relative) {
  std::set<std::string> words;
  std::ifstream in(engine::Assets::Path(relative));
  if (!in) {
    engine::Debug::LogError("No se pudo leer la lista de palabras " + relative);
    return words;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::string w = Utils::Trim(line);
    // Trim strips only spaces and tabs, so the carriage return of a file with CRLF line ends is
    // removed here; a line holding nothing else then counts as empty.
    if (!w.empty() && w.back() == '\r') w.pop_back();
    if (w.empty() || w[0] == '#') continue;
    words.insert(Utils::ToLower(w));
  }
  return words;
}

std::map<std::string, std::vector<std::string>> Folded(const std::set<std::string>& words);

// Loads on first use and again when the assets folder differs from the one the lists came from. It
// hands out the optional itself so that ReloadWordLists can empty it.
std::optional<WordLists>& Lists() {
  static std::optional<WordLists> lists;
  if (!lists || lists->root != engine::Assets::Root()) {
    lists = WordLists{engine::Assets::Root(),
                      ReadWords("data/words/forbidden_es.txt"),
                      ReadWords("data/words/forbidden_en.txt"),
                      {},
                      {}};
    lists->spanishFolded = Folded(lists->spanish);
    lists->englishFolded = Folded(lists->english);
  }
  return lists;
}

// A forbidden list in folded form, by its words with repeated letters made one.
using FoldedList = std::map<std::string, std::vector<std::string>>;

// Makes each run of one letter a single letter: "puuuta" gives "puta", and "perro" gives "pero".
std::string Collapsed(const std::string& folded) {
  std::string out;
  for (char c : folded)
    if (out.empty() || out.back() != c) out += c;
  return out;
}

FoldedList Folded(const std::set<std::string>& words) {
  FoldedList out;
  for (const std::string& w : words) {
    std::string f = zupi::backend::WordFold(w);
    // Different words can share a key, as "pero" and "perro" do, so each key keeps the full folded
    // form of all its words.
    out[Collapsed(f)].push_back(f);
  }
  return out;
}

// The collapsed key only finds candidates, and IsStretchedForm decides on the full forms. By the
// key alone, a typed "pero" would count as a listed "perro". One matching reading of the word is
// enough.
bool Holds(const FoldedList& list, const std::string& word) {
  for (const std::string& f : zupi::backend::WordReadings(word)) {
    auto it = list.find(Collapsed(f));
    if (it == list.end()) continue;
    for (const std::string& listed : it->second)
      if (zupi::backend::IsStretchedForm(f, listed)) return true;
  }
  return false;
}

std::string Encoded(char32_t c) { return zupi::backend::EncodeUtf8(std::u32string_view(&c, 1)); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool Utils::IsProfaneWord(const std::string& word, engine::SystemLanguage lang) {
  switch (lang) {
    case engine::SystemLanguage::English:
      return Holds(Lists()->englishFolded, word);
    case engine::SystemLanguage::Spanish:
      return Holds(Lists()->spanishFolded, word);
    default:
      return false;
  }
}

bool Utils::HasProfaneWord(const std::string& name, engine::SystemLanguage lang) {
  std::string joined;
  for (const std::string& w : zupi::backend::NameWords(name)) {
    if (IsProfaneWord(w, lang)) return true;
    joined += w;
  }
  // Catches a word spread over several parts: "pu" and "ta" pass one by one, but are tested here
  // as "puta".
  return IsProfaneWord(joined, lang);
}

std::string Utils::RefusalMessage(zupi::backend::NameRefusal refusal) {
  using zupi::backend::NameRefusal;
  switch (refusal) {
    case NameRefusal::None:
      return "";
    case NameRefusal::Empty:
      return "Escribe al menos una letra.";
    case NameRefusal::TooLong:
      return "Es demasiado largo: como mucho 25 letras.";
    case NameRefusal::Character:
      return "Usa solo letras, números, espacios y - _ . '";
    case NameRefusal::TooManyMarks:
      return "Demasiados acentos sobre una letra: como mucho dos.";
    case NameRefusal::NoLetter:
      return "Necesita al menos una letra o un número.";
    case NameRefusal::Reserved:
      return "Ese nombre es del juego o de su equipo. Elige uno tuyo.";
  }
  // Reached only by a value outside the cases above, since each of them returns.
  return "";
}

bool Utils::IsSpanish() { return engine::Culture::IsSpanish(); }

std::string Utils::FormatPlayerName(const std::string& stringTxt) {
  if (stringTxt.empty()) return {};
  // The marker goes first because it sits at the very end and would shield the blanks typed before
  // it from Trim.
  std::string name = Trim(WithoutEndMarker(stringTxt));
  if (!zupi::backend::IsValidUtf8(name)) return name;  // the service refuses it, as it is
  std::string out;
  bool first = true;
  for (char32_t c : zupi::backend::DecodeUtf8(zupi::backend::ReviewDisplayName(name).name)) {
    // Only the first character of the whole name goes to upper case, not that of each word: "MARÍA
    // JOSÉ" becomes "María josé". A leading digit uses up that place, so "7ANA" becomes "7ana".
    out += Encoded(first ? zupi::backend::UpperLetter(c) : zupi::backend::LowerLetter(c));
    first = false;
  }
  return out;
}

// Malformed UTF-8 comes back unchanged. Otherwise each code point is replaced by exactly one, so
// the number of characters stays the same; ToUpper works alike.
std::string Utils::ToLower(const std::string& utf8) {
  if (!zupi::backend::IsValidUtf8(utf8)) return utf8;
  std::string out;
  for (char32_t c : zupi::backend::DecodeUtf8(utf8)) out += Encoded(zupi::backend::LowerLetter(c));
  return out;
}

std::string Utils::ToUpper(const std::string& utf8) {
  if (!zupi::backend::IsValidUtf8(utf8)) return utf8;
  std::string out;
  for (char32_t c : zupi::backend::DecodeUtf8(utf8)) out += Encoded(zupi::backend::UpperLetter(c));
  return out;
}

std::vector<std::string> Utils::SplitWords(const std::string& utf8) {
  std::vector<std::string> words;
  std::string current;
  // Going byte by byte cannot cut a character in two, as the blanks are ASCII and no byte of a
  // multi-byte UTF-8 character is.
  for (char c : utf8) {
    if (IsBlank(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // built in it.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// A text of blanks alone gives an empty one, since the second loop stops at b. Line breaks are
// kept, though SplitWords treats them as blanks.
std::string Utils::Trim(const std::string& utf8) {
  size_t b = 0, e = utf8.size();
  while (b < e && (utf8[b] == ' ' || utf8[b] == '\t')) ++b;
  while (e > b && (utf8[e - 1] == ' ' || utf8[e - 1] == '\t')) --e;
  return utf8.substr(b, e - b);
}

std::string Utils::WithoutEndMarker(const std::string& utf8) {
  const std::string& m = engine::InputField::kEndMarker;
  // The size is tested first because the subtraction would wrap round for a text shorter than the
  // marker. One marker at most is cut.
  if (utf8.size() >= m.size() && utf8.compare(utf8.size() - m.size(), m.size(), m) == 0)
    return utf8.substr(0, utf8.size() - m.size());
  return utf8;
}

bool Utils::HasHiddenOrDirectionChars(const std::string& utf8) {
  return zupi::backend::HasHiddenOrDirectionChars(utf8);
}

// The reference points into the cache, so do not keep it across ReloadWordLists or a change of the
// assets folder.
const std::set<std::string>& Utils::m_excludedWordsSpanish() { return Lists()->spanish; }
const std::set<std::string>& Utils::m_excludedWords() { return Lists()->english; }
void Utils::ReloadWordLists() { Lists().reset(); }

}  // namespace zupi

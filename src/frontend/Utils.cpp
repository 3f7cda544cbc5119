#include "frontend/Utils.h"

#include <fstream>
#include <optional>

#include "Text.h"  // the service's display-name character rule
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/InputField.h"

namespace zupi {

namespace {

struct WordLists {
  std::string root;  // the assets folder they were read from
  std::set<std::string> spanish;
  std::set<std::string> english;
};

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
    if (!w.empty() && w.back() == '\r') w.pop_back();
    if (w.empty() || w[0] == '#') continue;
    words.insert(Utils::ToLower(w));
  }
  return words;
}

std::optional<WordLists>& Lists() {
  static std::optional<WordLists> lists;
  if (!lists || lists->root != engine::Assets::Root())
    lists = WordLists{engine::Assets::Root(), ReadWords("data/words/forbidden_es.txt"),
                      ReadWords("data/words/forbidden_en.txt")};
  return lists;
}

// Decodes the code point at `i` of valid UTF-8 and moves `i` past it.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
  uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
  size_t k = 1;
  for (; k <= n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += k;
  return cp;
}

void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Latin-1 capitals (U+00C0..U+00DE but the multiplication sign) sit 0x20
// below their small letters, like ASCII.
uint32_t LowerOf(uint32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
  return cp;
}
uint32_t UpperOf(uint32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
  return cp;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool Utils::IsProfaneWord(const std::string& word, engine::SystemLanguage lang) {
  switch (lang) {
    case engine::SystemLanguage::English:
      return m_excludedWords().count(word) > 0;
    case engine::SystemLanguage::Spanish:
      return m_excludedWordsSpanish().count(word) > 0;
    default:
      return false;
  }
}

bool Utils::IsSpanish() { return engine::Culture::IsSpanish(); }

std::string Utils::FormatPlayerName(const std::string& stringTxt) {
  if (stringTxt.empty()) return {};
  std::string name = Trim(WithoutEndMarker(stringTxt));
  std::string out;
  out.reserve(name.size());
  bool first = true;
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = NextCodePoint(name, i);
    AppendCodePoint(out, first ? UpperOf(cp) : LowerOf(cp));
    first = false;
  }
  return out;
}

std::string Utils::ToLower(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendCodePoint(out, LowerOf(NextCodePoint(utf8, i)));
  return out;
}

std::string Utils::ToUpper(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendCodePoint(out, UpperOf(NextCodePoint(utf8, i)));
  return out;
}

std::vector<std::string> Utils::SplitWords(const std::string& utf8) {
  std::vector<std::string> words;
  std::string current;
  for (char c : utf8) {
    if (IsBlank(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::string Utils::Trim(const std::string& utf8) {
  size_t b = 0, e = utf8.size();
  while (b < e && (utf8[b] == ' ' || utf8[b] == '\t')) ++b;
  while (e > b && (utf8[e - 1] == ' ' || utf8[e - 1] == '\t')) --e;
  return utf8.substr(b, e - b);
}

std::string Utils::WithoutEndMarker(const std::string& utf8) {
  const std::string& m = engine::InputField::kEndMarker;
  if (utf8.size() >= m.size() && utf8.compare(utf8.size() - m.size(), m.size(), m) == 0)
    return utf8.substr(0, utf8.size() - m.size());
  return utf8;
}

bool Utils::HasHiddenOrDirectionChars(const std::string& utf8) {
  return zupi::backend::HasHiddenOrDirectionChars(utf8);
}

const std::set<std::string>& Utils::m_excludedWordsSpanish() { return Lists()->spanish; }
const std::set<std::string>& Utils::m_excludedWords() { return Lists()->english; }
void Utils::ReloadWordLists() { Lists().reset(); }

}  // namespace zupi

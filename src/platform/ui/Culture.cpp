/*
 * Turns a locale name into a language and a pair of separators, then writes numbers with them.
 * Each query picks the name anew, from the pinned override or else the environment, and cuts it to
 * its leading letters before comparing. The formatters build plain digits first and put the
 * separators in afterwards. Language and number format look at different variables, so the two can
 * disagree.
 */
#include "platform/ui/Culture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

std::optional<std::string> g_override;

std::string FirstSet(std::initializer_list<const char*> names) {
  if (g_override) return *g_override;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    // A variable that is set but empty counts as unset, and the next name is tried.
    if (v && *v) return v;
  }
  return "";
}

std::string LanguageCode(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter, so "es_ES.UTF-8" gives "es".
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}

std::string Group(std::string digits, char sep) {
  // Goes from right to left so that an insertion never shifts the places still to come: "1234567"
  // is split at 4, then at 1. Takes bare digits; a sign would be counted as one.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), 1, sep);
  return digits;
}

}  // namespace

SystemLanguage Culture::LanguageOf(const std::string& localeName) {
  std::string code = LanguageCode(localeName);
  if (code == "es") return SystemLanguage::Spanish;
  if (code == "en" || code.empty() || code == "c" || code == "posix") return SystemLanguage::English;
  return SystemLanguage::Other;
}

NumberFormat Culture::FormatOf(const std::string& localeName) {
  std::string code = LanguageCode(localeName);
  // The languages that write 1.500,50; the rest write 1,500.50.
  static const char* kDotGroups[] = {"es", "de", "it", "pt", "nl", "da", "id", "tr"};
  for (const char* c : kDotGroups)
    if (code == c) return {'.', ','};
  return {',', '.'};
}

SystemLanguage Culture::systemLanguage() { return LanguageOf(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"})); }

NumberFormat Culture::numberFormat() { return FormatOf(FirstSet({"LC_ALL", "LC_NUMERIC", "LANG"})); }

std::string Culture::FormatThousands(int64_t value) {
  // Negated as unsigned, because the magnitude of the lowest int64_t does not fit in int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string s = Group(std::to_string(magnitude), numberFormat().thousands);
  return value < 0 ? "-" + s : s;
}

static std::string Fixed(double value, int decimals, bool grouped) {
  NumberFormat f = Culture::numberFormat();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, std::fabs(value));
  std::string s = buf;
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  if (grouped) whole = Group(whole, f.thousands);
  std::string out = whole + (frac.empty() ? "" : std::string(1, f.decimal) + frac);
  // The sign is decided after rounding: -0.004 with 2 decimals becomes "0.00", without a minus.
  bool negative = value < 0 && out.find_first_not_of("0,.") != std::string::npos;
  return negative ? "-" + out : out;
}

std::string Culture::FormatFixed(double value, int decimals) { return Fixed(value, decimals, false); }
std::string Culture::FormatNumber(double value, int decimals) { return Fixed(value, decimals, true); }

void Culture::SetForTests(const std::string& localeName) { g_override = localeName; }
void Culture::Reset() { g_override.reset(); }

}  // namespace engine

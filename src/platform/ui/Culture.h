// The device's language and number format, read from the environment the
// way a desktop reports its locale (LC_ALL, then LC_NUMERIC or LC_MESSAGES,
// then LANG). Spanish shows 1500 as "1.500" and 12.5 as "12,50"; anything
// else uses "," for thousands and "." for decimals.
//
// Lifecycle: the environment is read at each call (it is cheap); tests
// pin a locale with SetForTests and go back to the environment with Reset.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class SystemLanguage { English = 0, Spanish = 1, Other = 2 };

struct NumberFormat {
  char thousands = ',';
  char decimal = '.';
};

class Culture {
 public:
  // The language the interface speaks (LC_ALL, LC_MESSAGES, LANG).
  static SystemLanguage systemLanguage();
  static bool IsSpanish() { return systemLanguage() == SystemLanguage::Spanish; }
  // The number format (LC_ALL, LC_NUMERIC, LANG).
  static NumberFormat numberFormat();

  // An integer with thousands separators: 1500 -> "1.500" in Spanish.
  static std::string FormatThousands(int64_t value);
  // Fixed decimals without grouping: 12.5, 2 -> "12,50" in Spanish.
  static std::string FormatFixed(double value, int decimals);
  // Grouped and with decimals: 1234.5, 2 -> "1.234,50" in Spanish.
  static std::string FormatNumber(double value, int decimals);

  // Parses a locale name as the environment gives it ("es_ES.UTF-8", "C").
  static SystemLanguage LanguageOf(const std::string& localeName);
  static NumberFormat FormatOf(const std::string& localeName);

  static void SetForTests(const std::string& localeName);
  static void Reset();
};

}  // namespace engine

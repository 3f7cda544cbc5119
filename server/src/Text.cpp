/*
 * Checks short strings byte by byte and turns millisecond times into calendar dates. The functions
 * share no state and need no order of calls, but the decoding loop in HasHiddenOrDirectionChars
 * reads continuation bytes without bounds checks and so runs IsValidUtf8 first. The day number
 * that UtcDay returns is what GameDate takes.
 */
#include "Text.h"

#include <chrono>

namespace zupi::backend {

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else
      return false;
    // The index i + n is that of the character's last byte, so a text cut off inside a character
    // fails here before the loop can read past the end.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, so that a character has one spelling: the bytes C0 AF decode to
    // 0x2F, which fits in a single byte.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (char ch : s) {
    // Counts the bytes that start a character and passes over those of the form 10xxxxxx: C3 A9
    // adds one.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  }
  return n;
}

bool HasControlChars(std::string_view s) {
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

namespace {

bool IsHiddenOrDirection(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||  // C0, DEL, C1
         cp == 0x00AD ||                             // soft hyphen
         cp == 0x061C ||                             // Arabic letter mark
         cp == 0x180E ||                             // Mongolian vowel separator
         (cp >= 0x200B && cp <= 0x200F) ||           // zero-width characters, LRM, RLM
         (cp >= 0x2028 && cp <= 0x202E) ||           // separators, embeddings, overrides
         (cp >= 0x2060 && cp <= 0x206F) ||           // word joiner, isolates, invisible operators
         cp == 0xFEFF ||                             // zero-width no-break space
         (cp >= 0xFFF9 && cp <= 0xFFFB);             // interlinear annotation
}

}  // namespace

bool HasHiddenOrDirectionChars(std::string_view s) {
  if (!IsValidUtf8(s)) return true;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    std::uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (IsHiddenOrDirection(cp)) return true;
    i += n + 1;
  }
  return false;
}

bool IsIdentifier(std::string_view s, std::size_t maxLen, std::string_view extra) {
  if (s.empty() || s.size() > maxLen) return false;
  for (char c : s) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && extra.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::int64_t UtcDay(std::int64_t millis) {
  std::int64_t day = millis / 86'400'000;
  // Division truncates toward zero, so a time before 1970 that is not a whole number of days is
  // moved down: -1 gives day -1 rather than 0, while -86,400,000 divides evenly and stays at -1.
  if (millis < 0 && millis % 86'400'000 != 0) --day;
  return day;
}

std::string GameDate(std::int64_t utcDay) {
  using namespace std::chrono;
  year_month_day ymd{sys_days{days{utcDay}}};
  return std::to_string(int(ymd.year())) + "." + std::to_string(unsigned(ymd.month())) + "." +
         std::to_string(unsigned(ymd.day()));
}

bool IsGameDate(std::string_view s) {
  // Only the shape is tested, not the calendar: 2024.99.99 passes.
  if (s.size() > 12) return false;
  int dots = 0;
  bool digitSeen = false;
  for (char c : s) {
    if (c == '.') {
      // A dot needs a digit before it, which refuses .1.2 and 1..2; the digitSeen test in the
      // return does the same for a text that ends in a dot.
      if (!digitSeen) return false;
      ++dots;
      digitSeen = false;
    } else if (c >= '0' && c <= '9') {
      digitSeen = true;
    } else {
      return false;
    }
  }
  return dots == 2 && digitSeen;
}

}  // namespace zupi::backend

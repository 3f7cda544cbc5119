// Names the service and the game's name screen must judge alike: each case
// with what is wrong with it (NameRefusal::None for a name that is fine).
#pragma once

#include <string>
#include <vector>

#include "DisplayName.h"

namespace zupi::backend::testing {

// Supplies expected verdicts on display names as plain data: each record ties a name to one
// NameRefusal and a phrase describing the case. DisplayNameCases hands out one shared list, and
// Repeated builds a name too tedious to spell out. The length limit and the accent limit each have
// a case on either side, so moving either by one contradicts a record.
struct DisplayNameCase {
  // Raw bytes, not necessarily valid text: the case "\xC3" is a lead byte with no continuation
  // after it.
  std::string name;
  NameRefusal refusal;
  const char* why;
};

// Repeats a whole string because an accent such as U+0301 takes two bytes in UTF-8, which the fill
// constructor of std::string can't repeat. Zero or a negative count gives "".
inline std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

inline const std::vector<DisplayNameCase>& DisplayNameCases() {
  using R = NameRefusal;
  // Built on the first call and shared by later ones. When a name could break several rules, its
  // record also fixes which refusal wins: "a" with 24 accents is 25 characters, exactly the
  // longest length allowed, so TooManyMarks is the only limit it breaks. Likewise 25 letters pass
  // and 26 are TooLong, and two accents on a letter pass where three don't.
  static const std::vector<DisplayNameCase> cases = {
      {"Peñita Zupi", R::None, "Spanish letters, and the hero's name beside a word of one's own"},
      {"Zupi_1a2b3c4d", R::None, "the name a new account is given"},
      {"Ana-María O'Neil", R::None, "the punctuation names use"},
      {"Ζωή", R::None, "Greek"},
      {"Дмитрий", R::None, "Cyrillic"},
      {"Łukasz Čapek", R::None, "Latin Extended-A"},
      {"Jose\u0301 a\u0302\u0301", R::None, "two accents on one letter"},
      {"Ana\u0363", R::Character, "a mark the fonts do not draw"},
      {std::string(25, 'z'), R::None, "the longest name"},
      {"<size=999>XX</size>", R::Character, "markup"},
      {"<sprite=0>", R::Character, "a picture in markup"},
      {"a=b", R::Character, "an equals sign"},
      {"\u3164", R::Character, "the Hangul filler, blank"},
      {"Ana\u2800", R::Character, "the blank Braille pattern"},
      {"\u115FAna", R::Character, "the Hangul choseong filler"},
      {"\uE000Ana", R::Character, "a private-use character"},
      {"Ana\uFFFF", R::Character, "a noncharacter"},
      {"Zupi \U0001F436", R::Character, "a pictograph no font of the game draws"},
      {"محمد", R::Character, "a script the game cannot lay out"},
      {"Ana\u202Eoloz", R::Character, "a right-to-left override"},
      {"\u2067Ana\u2069", R::Character, "a right-to-left isolate"},
      {"Ana\u200F", R::Character, "a right-to-left mark"},
      {"Ana\u200B", R::Character, "a zero-width space"},
      {"A\u2060na", R::Character, "a word joiner"},
      {"\uFEFFAna", R::Character, "a zero-width no-break space"},
      {"Ana\u00ADBeto", R::Character, "a soft hyphen"},
      {"Ana\u0085", R::Character, "a C1 control"},
      {"Ana\tBeto", R::Character, "a tab inside the name"},
      {"Ana\u2028Beto", R::Character, "a line separator"},
      {"A\u034Fna", R::Character, "the combining grapheme joiner"},
      {"\u0301Ana", R::Character, "an accent on no letter"},
      {"\xC3", R::Character, "broken UTF-8"},
      {"a" + Repeated("\u0301", 24), R::TooManyMarks, "24 accents stacked on one letter"},
      {"Jose\u0301\u0301\u0301", R::TooManyMarks, "three accents on one letter"},
      {"   ", R::Empty, "blanks only"},
      {"", R::Empty, "nothing"},
      {std::string(26, 'z'), R::TooLong, "one character too many"},
      {"...", R::NoLetter, "punctuation only"},
      {"_", R::NoLetter, "an underscore only"},
      {"Zupi", R::Reserved, "the hero"},
      {"ZUUUPI", R::Reserved, "the hero, stretched"},
      {"Zupi Oficial", R::Reserved, "the game's own account"},
      {"ZupiOficial", R::Reserved, "the same in one word"},
      {"Admin", R::Reserved, "staff"},
      {"Soporte_12", R::Reserved, "staff, with digits"},
      {"Diamantitos", R::Reserved, "the currency"},
      {"Vizir Vivur", R::Reserved, "the maker"},
  };
  return cases;
}

}  // namespace zupi::backend::testing

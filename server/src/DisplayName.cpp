/*
 * Judges display names and folds them into keys for comparison. A typed name is decoded,
 * normalised and checked for length, characters and reserved words, and the first rule it breaks
 * is the refusal given. Comparison works in layers: the skeleton folds case, accents and
 * look-alike letters, the word fold adds digits written for letters, and the readings settle what
 * a 1 stands for. The reserved-word check splits the name into words and matches those readings
 * against the lists below, both word by word and with the words run together.
 */
#include "DisplayName.h"

#include <algorithm>

#include "Text.h"
#include "Unicode.h"

namespace zupi::backend {
namespace {

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters of the blocks the fonts draw, precomposed ones included.
bool IsCoveredLetter(char32_t c) {
  // The ranges leave out what is no letter: U+00D7 and U+00F7 are the times and division signs,
  // and the gaps in Greek hold a punctuation mark and unassigned code points.
  return (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) ||  // Latin-1
         (c >= 0x100 && c <= 0x17F && c != 0x149) ||            // Latin Extended-A (not the deprecated ŉ)
         c == 0x386 || (c >= 0x388 && c <= 0x38A) || c == 0x38C || (c >= 0x38E && c <= 0x3A1) ||
         (c >= 0x3A3 && c <= 0x3CE) ||  // Greek
         (c >= 0x400 && c <= 0x45F);    // Cyrillic
}

bool IsLetterOrDigit(char32_t c) { return IsAsciiLetterOrDigit(c) || IsCoveredLetter(c); }
bool IsNamePunctuation(char32_t c) { return c == ' ' || c == '-' || c == '_' || c == '.' || c == '\''; }
// The marks the fonts draw; the combining grapheme joiner (U+034F) shows nothing.
bool IsAllowedMark(char32_t c) {
  return (c >= 0x300 && c <= 0x34E) || (c >= 0x351 && c <= 0x353) || c == 0x357 || c == 0x358 || c == 0x35A ||
         (c >= 0x35C && c <= 0x362);
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::u32string Normalised(std::u32string_view decoded) {
  // Composing comes first, so that a letter typed as base and accent counts as one character
  // towards the length limit wherever Unicode has a composed form.
  std::u32string composed = ComposeCanonical(decoded);
  std::size_t b = 0, e = composed.size();
  while (b < e && IsBlank(composed[b])) ++b;
  while (e > b && IsBlank(composed[e - 1])) --e;
  std::u32string out;
  for (std::size_t i = b; i < e; ++i) {
    // Only runs of the plain space shrink. A tab or line break inside the name stays, and
    // CharacterRefusal then refuses it.
    if (composed[i] == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(composed[i]);
  }
  return out;
}

NameRefusal CharacterRefusal(std::u32string_view name) {
  std::size_t marks = 0;
  bool afterLetter = false, anyLetter = false;
  for (char32_t c : name) {
    if (IsAllowedMark(c)) {
      // A mark needs a letter or digit before it, so one at the start of the name or after
      // punctuation is refused.
      if (!afterLetter) return NameRefusal::Character;
      // The count goes on from the letter's own accents: é starts at 1, takes one more mark to
      // reach 2, and a second one makes 3 and is refused.
      if (++marks > kMaxMarksOnALetter) return NameRefusal::TooManyMarks;
      continue;
    }
    // A precomposed letter's own accents count too.
    marks = DecomposeCanonical(std::u32string_view(&c, 1)).size() - 1;
    afterLetter = IsLetterOrDigit(c);
    anyLetter = anyLetter || afterLetter;
    if (!afterLetter && !IsNamePunctuation(c)) return NameRefusal::Character;
  }
  return anyLetter ? NameRefusal::None : NameRefusal::NoLetter;
}

// Capitals of Greek and Cyrillic that look like Latin ones, before case is
// folded (their small letters mostly do not).
char32_t CapitalLookAlike(char32_t c) {
  // Gives 0 for a capital without a Latin twin. Case matters here: Greek capital U+0397 reads as
  // h, while its small form U+03B7 reads as n in SmallLookAlike.
  switch (c) {
    case 0x391:
    case 0x410:
      return 'a';
    case 0x392:
    case 0x412:
      return 'b';
    case 0x395:
    case 0x415:
      return 'e';
    case 0x396:
      return 'z';
    case 0x397:
    case 0x41D:
      return 'h';
    case 0x399:
    case 0x406:
      return 'i';
    case 0x39A:
    case 0x41A:
      return 'k';
    case 0x39C:
    case 0x41C:
      return 'm';
    case 0x39D:
      return 'n';
    case 0x39F:
    case 0x41E:
      return 'o';
    case 0x3A1:
    case 0x420:
      return 'p';
    case 0x3A4:
    case 0x422:
      return 't';
    case 0x3A5:
    case 0x423:
      return 'y';
    case 0x3A7:
    case 0x425:
      return 'x';
    case 0x421:
      return 'c';
    case 0x405:
      return 's';
    case 0x408:
      return 'j';
    default:
      return 0;
  }
}

// Small letters that look like Latin ones, and Latin letters without an
// accent in Unicode's sense that read as a plain one.
const char* SmallLookAlike(char32_t c) {
  // The result is text rather than one character because some letters read as two, such as æ as
  // "ae"; nullptr means that the letter stands for itself.
  switch (c) {
    case 0x3B1:
    case 0x430:
      return "a";
    case 0x3B3:
    case 0x443:
      return "y";
    case 0x3B7:
      return "n";
    case 0x3B9:
    case 0x456:
    case 0x131:
      return "i";
    case 0x3BA:
    case 0x138:
      return "k";
    case 0x3BD:
      return "v";
    case 0x3BF:
    case 0x43E:
    case 0xF8:
      return "o";
    case 0x3C1:
    case 0x440:
    case 0xFE:
      return "p";
    case 0x3C5:
      return "u";
    case 0x3C7:
    case 0x445:
      return "x";
    case 0x3C9:
      return "w";
    case 0x3C2:
      return "σ";  // final sigma is sigma
    case 0x435:
      return "e";
    case 0x441:
      return "c";
    case 0x455:
    case 0x17F:
      return "s";
    case 0x458:
      return "j";
    case 0x111:
    case 0xF0:
      return "d";
    case 0x127:
      return "h";
    case 0x142:
    case 0x140:
      return "l";
    case 0x167:
      return "t";
    case 0x14B:
    case 0x149:
      return "n";
    case 0xE6:
      return "ae";
    case 0x153:
      return "oe";
    case 0xDF:
      return "ss";
    case 0x133:
      return "ij";
    default:
      return nullptr;
  }
}

// Two letters that read as one: rn as m, vv as w.
std::string JoinLookAlikePairs(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The zero after the last byte matches neither pair. Comparing bytes is enough, as r, n and v
    // never occur inside a multi-byte UTF-8 character.
    char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if ((s[i] == 'r' && next == 'n') || (s[i] == 'v' && next == 'v')) {
      out += s[i] == 'r' ? 'm' : 'w';
      // The second letter is used up with the first, so pairs never overlap: "vvv" becomes "wv".
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The hero, his companion, the maker and the currency.
constexpr std::string_view kGameWords[] = {"zupi",       "minizupi",   "vizir",      "vivur",
                                           "vizirvivur", "diamantito", "diamantitos"};
// Words that claim to speak for the game.
constexpr std::string_view kStaffWords[] = {"admin",    "administrador", "administrator", "moderador",     "moderator",
                                            "mod",      "soporte",       "support",       "staff",         "oficial",
                                            "official", "sistema",       "system",        "desarrollador", "developer"};

template <std::size_t N>
bool IsOneOf(const std::vector<std::string>& readings, const std::string_view (&words)[N]) {
  // The listed word is folded as well, because IsStretchedForm compares byte by byte and both
  // sides must have gone through the same fold.
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) {
    return std::any_of(readings.begin(), readings.end(),
                       [&](const std::string& r) { return IsStretchedForm(r, WordFold(w)); });
  });
}

// Words inside a longer word, of `minLength` letters or more ("mod" is in
// many an innocent word).
template <std::size_t N>
bool HoldsOneOf(const std::string& folded, const std::string_view (&words)[N], std::size_t minLength) {
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) {
    // The length is that of the word as listed, before folding. The match is a plain substring
    // search, so stretched letters are not seen through here.
    return w.size() >= minLength && folded.find(WordFold(w)) != std::string::npos;
  });
}

}  // namespace

// The normalised name is filled in even when it is refused, except for invalid UTF-8, which cannot
// be decoded and leaves it empty. Length is checked in code points, not bytes.
NameReview ReviewDisplayName(std::string_view raw) {
  NameReview review;
  if (!IsValidUtf8(raw)) {
    review.refusal = NameRefusal::Character;
    return review;
  }
  std::u32string name = Normalised(DecodeUtf8(raw));
  review.name = EncodeUtf8(name);
  if (name.empty())
    review.refusal = NameRefusal::Empty;
  else if (name.size() > kMaxDisplayNameChars)
    review.refusal = NameRefusal::TooLong;
  else if (NameRefusal r = CharacterRefusal(name); r != NameRefusal::None)
    review.refusal = r;
  else if (IsReservedName(review.name))
    review.refusal = NameRefusal::Reserved;
  return review;
}

const char* RefusalText(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::None:
      return "";
    case NameRefusal::Empty:
      return "a display name cannot be empty";
    case NameRefusal::TooLong:
      // The number is written out, so it has to change together with kMaxDisplayNameChars.
      return "a display name has at most 25 characters";
    case NameRefusal::Character:
      return "a display name holds only Latin, Greek or Cyrillic letters, digits, spaces and - _ . '";
    case NameRefusal::TooManyMarks:
      // Likewise tied to kMaxMarksOnALetter.
      return "a display name has at most 2 accents on one letter";
    case NameRefusal::NoLetter:
      return "a display name needs a letter or a digit";
    case NameRefusal::Reserved:
      return "a display name cannot pass for the game or its staff";
  }
  return "";
}

// Decomposing splits accents off their letters so that they can be dropped one by one. "Búrn"
// loses its accent and its capital to become "burn", and the pair rn then makes it "bum". Any
// change to this result needs a higher kDisplayNameFold, or new keys would not match the stored
// ones.
std::string DisplayNameSkeleton(std::string_view name) {
  if (!IsValidUtf8(name)) return {};
  std::string out;
  out.reserve(name.size());
  for (char32_t c : DecomposeCanonical(DecodeUtf8(name))) {
    if (IsCombiningMark(c)) continue;
    // This has to come before LowerLetter, which would lose the capital's shape.
    if (char32_t latin = CapitalLookAlike(c)) {
      out += char(latin);
      continue;
    }
    char32_t small = LowerLetter(c);
    if (const char* latin = SmallLookAlike(small))
      out += latin;
    else
      out += EncodeUtf8(std::u32string_view(&small, 1));
  }
  return JoinLookAlikePairs(out);
}

std::string WordFold(std::string_view word) {
  // Digits are replaced after the skeleton is made, and bytes of multi-byte characters never equal
  // the ASCII cases below. "M0d3rad0r" gives "moderador".
  std::string s = DisplayNameSkeleton(word);
  for (char& c : s) {
    switch (c) {
      case '0':
        c = 'o';
        break;
      case '3':
        c = 'e';
        break;
      case '4':
        c = 'a';
        break;
      case '5':
        c = 's';
        break;
      case '7':
        c = 't';
        break;
      case '8':
        c = 'b';
        break;
      case 'k':
        c = 'c';
        break;
      default:
        break;
    }
  }
  return s;
}

bool IsStretchedForm(std::string_view typed, std::string_view listed) {
  std::size_t i = 0, j = 0;
  // Both words are walked run by run, a run being one letter repeated. For "zuupi" against "zupi"
  // the runs of u are 2 and 1, which passes because the typed run may be longer but not shorter.
  while (i < typed.size() && j < listed.size()) {
    if (typed[i] != listed[j]) return false;
    std::size_t ri = i, rj = j;
    while (ri < typed.size() && typed[ri] == typed[i]) ++ri;
    while (rj < listed.size() && listed[rj] == listed[j]) ++rj;
    if (ri - i < rj - j) return false;
    i = ri;
    j = rj;
  }
  // Both must end together, so "zup" and "zupis" are not forms of "zupi".
  return i == typed.size() && j == listed.size();
}

std::vector<std::string> WordReadings(std::string_view word) {
  std::vector<std::string> readings = {WordFold(word)};
  // Each round settles one 1 and doubles the list, so the limit of four keeps it to 16 readings.
  // "v1z1r" gives four, "vizir" among them.
  for (int ones = 0; ones < 4; ++ones) {
    // Looking at the first reading is enough, since all of them still have their 1s in the same
    // places.
    std::size_t at = readings.front().find('1');
    if (at == std::string::npos) break;
    std::vector<std::string> next;
    for (std::string r : readings) {
      r[at] = 'i';
      next.push_back(r);
      r[at] = 'l';
      next.push_back(r);
    }
    readings = std::move(next);
  }
  return readings;
}

std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  if (!IsValidUtf8(name)) return words;
  std::u32string current;
  for (char32_t c : DecodeUtf8(name)) {
    // Any combining mark stays with its word, not only the allowed ones; a mark with no word begun
    // acts as a separator.
    if (IsLetterOrDigit(c) || (IsCombiningMark(c) && !current.empty())) {
      current.push_back(c);
      continue;
    }
    if (!current.empty()) words.push_back(EncodeUtf8(current));
    current.clear();
  }
  if (!current.empty()) words.push_back(EncodeUtf8(current));
  return words;
}

bool IsReservedName(std::string_view name) {
  std::vector<std::string> words = NameWords(name);
  std::string whole;
  // A name without words, such as "--", must not count as made of game words only.
  bool allGame = !words.empty();
  for (const std::string& w : words) {
    std::vector<std::string> readings = WordReadings(w);
    if (IsOneOf(readings, kStaffWords)) return true;
    // A game word beside an ordinary one is allowed: "Zupi Ana" clears this flag and passes the
    // checks below too.
    allGame = allGame && IsOneOf(readings, kGameWords);
    whole += w;
  }
  // Joining the words catches a game word split by spaces or punctuation, such as "Zu-pi".
  std::vector<std::string> readings = WordReadings(whole);
  if (allGame || IsOneOf(readings, kGameWords)) return true;
  // A game word and a staff word in one run are refused even with other letters around them, as in
  // "ZupiSoporte1". The minimum of 5 leaves out "mod".
  return std::any_of(readings.begin(), readings.end(), [](const std::string& r) {
    return HoldsOneOf(r, kGameWords, 0) && HoldsOneOf(r, kStaffWords, 5);
  });
}

}  // namespace zupi::backend

// The rules of display names, which every player sees on every other
// player's board: the service applies them to every name it stores, and the
// game's name screen applies the same functions before it sends one.
//
// A name is normalised (NFC, blanks trimmed at both ends and runs of spaces
// made one) and then holds only letters and digits of the scripts the game's
// fonts draw (Latin with Latin-1 and Latin Extended-A, Greek, Cyrillic),
// spaces and the marks - _ . ', at most two accents stacked on one letter,
// at least one letter or digit, at most 25 characters, and no word that
// impersonates the game or its staff. Two names are the same name when their
// skeletons are equal: case, accents and the letters that look alike across
// scripts folded away, so that no one can pass for another player.
// Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zupi::backend {

constexpr std::size_t kMaxDisplayNameChars = 25;
constexpr std::size_t kMaxMarksOnALetter = 2;
// The version of DisplayNameSkeleton that the stored name keys were made
// with; raising it makes the service compute every stored key again.
constexpr int kDisplayNameFold = 2;

enum class NameRefusal {
  None,
  Empty,         // nothing but blanks
  TooLong,       // more than kMaxDisplayNameChars characters
  Character,     // a character outside the allowed set (or invalid UTF-8)
  TooManyMarks,  // more than kMaxMarksOnALetter accents on one letter
  NoLetter,      // only punctuation
  Reserved,      // the game's, its maker's or its staff's words
};

struct NameReview {
  std::string name;  // the normalised name (what is stored when accepted)
  NameRefusal refusal = NameRefusal::None;
};

// Normalises a typed or received name and says whether it may be a display name.
NameReview ReviewDisplayName(std::string_view raw);
// An English sentence for the service's refusal.
const char* RefusalText(NameRefusal refusal);

// The key two look-alike names share. Any valid UTF-8 has one (names stored
// before these rules included); invalid UTF-8 gives "".
std::string DisplayNameSkeleton(std::string_view name);

// The skeleton and also the digits written for letters (0 o, 3 e, 4 a, 5 s,
// 7 t, 8 b) and k as c: the form in which words are compared with lists of
// words. A 1 stays: it reads as i or as l (WordReadings).
std::string WordFold(std::string_view word);
// The folded word with each 1 read as i and as l (all the readings, for at
// most four 1s; the others stay 1).
std::vector<std::string> WordReadings(std::string_view word);
// Whether `typed` is `listed` with some of its letters repeated (both folded):
// "puuuta" is "puta", but "pera" is not "perra".
bool IsStretchedForm(std::string_view typed, std::string_view listed);
// The words of a name: runs of letters and digits (marks kept with them).
std::vector<std::string> NameWords(std::string_view name);
// Whether the name passes for the game, its maker or its staff.
bool IsReservedName(std::string_view name);

}  // namespace zupi::backend

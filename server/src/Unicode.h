// The little of Unicode that display names need, for the scripts the game's
// fonts draw (Latin with Latin-1 and Latin Extended-A, Greek, Cyrillic):
// code points from and to UTF-8, canonical composition (NFC) and
// decomposition, combining marks, and letter case. Letters outside those
// blocks pass through untouched: composing them would need tables the
// service has no use for, since display names refuse them anyway.
// Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace zupi::backend {

// `utf8` must be valid UTF-8 (IsValidUtf8).
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// U+0300..U+036F, the marks that stack on a letter.
bool IsCombiningMark(char32_t c);
// Every precomposed letter of the covered blocks split into its base and
// marks (recursively), marks in canonical order.
std::u32string DecomposeCanonical(std::u32string_view text);
// NFC over the covered blocks: decomposed, reordered, then each letter
// composed with the marks that follow it wherever a precomposed letter exists.
std::u32string ComposeCanonical(std::u32string_view text);

char32_t LowerLetter(char32_t c);
char32_t UpperLetter(char32_t c);

}  // namespace zupi::backend

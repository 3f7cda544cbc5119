// Text checks shared by the request layer and the service: UTF-8 validity,
// identifier shapes, trimming, dates. (The rules of display names are in
// DisplayName.h.)
// Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zupi::backend {

bool IsValidUtf8(std::string_view s);
std::size_t Utf8Length(std::string_view s);  // code points; s must be valid UTF-8
bool HasControlChars(std::string_view s);
// Whether a display name holds a character that would hide or reorder text
// around it where it is shown: C0 and C1 controls, DEL, direction marks,
// embeddings, overrides and isolates (U+202E and the like), zero-width and
// other invisible format characters, line and paragraph separators. Invalid
// UTF-8 counts as such a character.
bool HasHiddenOrDirectionChars(std::string_view s);

// Letters, digits and the characters of `extra`, 1..maxLen bytes.
bool IsIdentifier(std::string_view s, std::size_t maxLen, std::string_view extra = "-_.");

// Strips spaces, tabs and line breaks at both ends.
std::string TrimBlanks(std::string_view s);

// Days since 1970-01-01 (UTC) of a time in milliseconds.
std::int64_t UtcDay(std::int64_t millis);
// "year.month.day" without leading zeros, as the game writes its dates.
std::string GameDate(std::int64_t utcDay);
// Whether `s` has the game's date shape (digits "." digits "." digits).
bool IsGameDate(std::string_view s);

}  // namespace zupi::backend

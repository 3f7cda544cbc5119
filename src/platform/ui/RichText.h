// Rich text: the markup interface labels understand, parsed into runs of one
// style each. Tags (case-insensitive, nestable, closed in any order):
//   <color=#rrggbb> <color=#rrggbbaa> <color=red> ... </color>
//   <b> ... </b>   <i> ... </i>   <size=40> <size=150%> ... </size>
//   <sprite=1>  <sprite="ZupiEmoji" index=1>  <sprite index=1>  (inline picture)
//   <br> and "\n" break the line.
// Anything that is not a known tag, and every tag when rich text is off, is
// shown as written. Parsing is pure (no fonts): layout and drawing live in Text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct TextRun {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;            // UTF-8 (Kind::Text)
  std::optional<Color> color;  // none: the label's colour
  bool bold = false;
  bool italic = false;
  float size = 0;           // absolute size in reference pixels; 0: the label's
  float sizeScale = 1;      // relative size (<size=150%>)
  std::string spriteAsset;  // Kind::Sprite; empty: the default asset
  int spriteIndex = -1;

  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(const std::string& markup, bool richText = true);
// The text without its markup (what a reader sees; sprites drop out).
std::string StripRichText(const std::string& markup);
// Named colours of the markup ("red", "white", ...); nullopt when unknown.
std::optional<Color> ParseMarkupColor(const std::string& value);

}  // namespace engine

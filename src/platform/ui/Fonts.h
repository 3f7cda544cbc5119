// Fonts for interface text: body text in DejaVu Sans (Debian's
// fonts-dejavu-core, which covers Spanish); bold text (headings, buttons,
// counters) in the rounded Comfortaa Bold (fonts-comfortaa), or DejaVu Sans
// Bold where that is not installed. The DejaVu faces are also the fallback
// for characters Comfortaa lacks (most accents stacked by combining marks,
// a few Latin, Greek and Cyrillic letters): between them they draw every
// character a display name may hold. Opened once per pixel size, outline
// width and face and kept for the whole process.
//
// Lifecycle: SDL_ttf starts on first use (no window needed, so text can be
// measured in headless tests); fonts close at process exit. Get returns
// nullptr (and logs once) when the font file is missing.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
 public:
  static TTF_Font* Get(bool bold, int pixelSize, int outline = 0, bool fallback = false);
  static std::string Path(bool bold);
  static std::string FallbackPath(bool bold);
  // Whether the face of `bold` text has a fallback other than itself.
  static bool HasFallback(bool bold) { return Path(bold) != FallbackPath(bold); }
  static bool Provides(TTF_Font* font, char32_t codePoint);
  // Width and height of a UTF-8 string in pixels (0, 0 without the font).
  static void Measure(TTF_Font* font, const std::string& utf8, int& w, int& h);
};

}  // namespace engine

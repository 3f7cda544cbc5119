/*
 * Opens font faces through SDL_ttf on demand and lends out shared handles, so a repeated request
 * costs one map lookup. Get looks in a process-wide cache first, starts the library if needed,
 * picks a path and stores the result, even a failed one. Callers only borrow the handles; the
 * cache closes them at process exit.
 */
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "platform/Log.h"

namespace engine {

namespace {

constexpr const char* kDisplayFace = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

struct FontCache {
  std::map<std::tuple<bool, int, int, bool>, TTF_Font*> fonts;
  bool started = false;
  bool warned = false;
  ~FontCache() {
    for (auto& [key, f] : fonts)
      if (f) TTF_CloseFont(f);
    // The faces are closed before this, since TTF_CloseFont needs the library still running.
    if (started) TTF_Quit();
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

}  // namespace

std::string Fonts::FallbackPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool Fonts::Provides(TTF_Font* font, char32_t codePoint) {
  return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

// The file check runs once per process, so a face installed later is picked up at the next start.
std::string Fonts::Path(bool bold) {
  if (!bold) return FallbackPath(false);
  // Headings, buttons and counters are bold: they take the rounded display
  // face when it is installed, DejaVu Sans Bold otherwise.
  static const bool haveDisplay = std::filesystem::exists(kDisplayFace);
  return haveDisplay ? kDisplayFace : FallbackPath(true);
}

TTF_Font* Fonts::Get(bool bold, int pixelSize, int outline, bool fallback) {
  FontCache& c = Cache();
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_tuple(bold, pixelSize, outline, fallback);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second;
  if (!c.started) {
    if (TTF_Init() != 0) {
      Log::Write(LogLevel::Error, std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
      // Only this key remembers the failure; started stays false, so a request with another key
      // tries TTF_Init again.
      return c.fonts[key] = nullptr;
    }
    c.started = true;
  }
  const std::string path = fallback ? FallbackPath(bold) : Path(bold);
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f && !c.warned) {
    c.warned = true;
    Log::Write(LogLevel::Error, "text: cannot open " + path + " (install fonts-dejavu-core)");
  }
  // The outline width is state of the handle itself, so it is part of the key: outlined and plain
  // text must not share a handle.
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return c.fonts[key] = f;
}

void Fonts::Measure(TTF_Font* font, const std::string& utf8, int& w, int& h) {
  w = h = 0;
  if (!font || utf8.empty()) {
    // An empty string still measures one line high.
    if (font) h = TTF_FontHeight(font);
    return;
  }
  TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
}

}  // namespace engine

// RasterCache: rasterised SVG pictures kept on disk, so a start does not wait
// for the vector rasteriser when nothing changed (the menu's first frame
// rasterises every picture it shows). A raster is found by a key: a hash of
// the picture file's bytes, the size and the rasteriser's version, so an
// edited picture or a new library misses. Files are written whole under a
// temporary name and renamed, so processes sharing the folder never read half
// a file; a file that does not check out (size, header, key) reads as a miss.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

struct SDL_Surface;

namespace engine::render {

class RasterCache {
 public:
  // An empty folder turns the cache off: every Load misses, Store does nothing.
  explicit RasterCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

  // $XDG_CACHE_HOME/zupi/sprites, else $HOME/.cache/zupi/sprites; empty if neither is set.
  static std::filesystem::path DefaultFolder();
  static uint64_t KeyOf(std::string_view fileBytes, int w, int h);

  bool enabled() const { return !folder_.empty(); }
  std::filesystem::path FileFor(uint64_t key) const;

  // A new surface (ABGR8888, w x h) or nullptr on a miss.
  SDL_Surface* Load(uint64_t key, int w, int h) const;
  // Best effort: a folder that cannot be written only means no caching.
  void Store(uint64_t key, SDL_Surface* abgr) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace engine::render

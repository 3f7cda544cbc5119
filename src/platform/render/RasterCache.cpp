#include "platform/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/CacheFiles.h"

namespace engine::render {
namespace {

constexpr char kMagic[4] = {'Z', 'R', 'G', 'B'};
constexpr uint32_t kFormat = 1;

struct Header {
  char magic[4];
  uint32_t format;
  uint32_t w;
  uint32_t h;
  uint64_t key;
};
static_assert(sizeof(Header) == 24);

}  // namespace

std::filesystem::path RasterCache::DefaultFolder() { return cachefiles::Folder("sprites"); }

uint64_t RasterCache::KeyOf(std::string_view bytes, int w, int h) {
  const std::string version = std::to_string(SDL_IMAGE_MAJOR_VERSION) + "." + std::to_string(SDL_IMAGE_MINOR_VERSION) +
                              "." + std::to_string(SDL_IMAGE_PATCHLEVEL);
  uint64_t k = cachefiles::Hash(cachefiles::kHashStart,
                                "svg|" + version + "|" + std::to_string(w) + "x" + std::to_string(h) + "|");
  return cachefiles::Hash(k, bytes);
}

std::filesystem::path RasterCache::FileFor(uint64_t key) const {
  if (!enabled()) return {};
  return folder_ / (cachefiles::Hex(key) + ".rgba");
}

SDL_Surface* RasterCache::Load(uint64_t key, int w, int h) const {
  std::filesystem::path file = FileFor(key);
  if (file.empty() || w <= 0 || h <= 0) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  Header hd{};
  if (!in.read(reinterpret_cast<char*>(&hd), sizeof hd)) return nullptr;
  if (std::memcmp(hd.magic, kMagic, 4) != 0 || hd.format != kFormat || hd.key != key ||
      hd.w != static_cast<uint32_t>(w) || hd.h != static_cast<uint32_t>(h))
    return nullptr;
  const size_t row = static_cast<size_t>(w) * 4;
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) != sizeof hd + row * static_cast<size_t>(h) || ec) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  bool ok = true;
  for (int y = 0; y < h && ok; ++y)
    ok = static_cast<bool>(
        in.read(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<std::streamsize>(row)));
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void RasterCache::Store(uint64_t key, SDL_Surface* s) const {
  std::filesystem::path file = FileFor(key);
  if (file.empty() || !s || s->format->format != SDL_PIXELFORMAT_ABGR8888) return;
  cachefiles::WriteWhole(file, [&](std::ostream& out) {
    Header hd{{'Z', 'R', 'G', 'B'}, kFormat, static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h), key};
    out.write(reinterpret_cast<const char*>(&hd), sizeof hd);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      out.write(static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<std::streamsize>(static_cast<size_t>(s->w) * 4));
    SDL_UnlockSurface(s);
  });
}

}  // namespace engine::render

// Rasterised pictures kept on disk: what is read back is the raster that was
// stored, and anything that does not match (another key or size, a cut file)
// is a miss rather than a wrong picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/render/RasterCache.h"
#include "support/EngineFixture.h"

using engine::render::RasterCache;
namespace fs = std::filesystem;

namespace {

SDL_Surface* Pattern(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = 0x01000000u * (x + y) + 0x10203u * (x * 7 + y);
  return s;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch, static_cast<char*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST(RasterCacheTest, ReadsBackWhatWasStoredAndMissesOnAnythingElse) {
  RasterCache cache(fs::path(testsupport::MakeTempDir()) / "sprites");
  SDL_Surface* picture = Pattern(13, 7);  // an odd width: rows are copied one by one
  cache.Store(42, picture);
  SDL_Surface* back = cache.Load(42, 13, 7);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SamePixels(back, picture));
  SDL_FreeSurface(back);

  EXPECT_FALSE(cache.Load(43, 13, 7)) << "another key";
  EXPECT_FALSE(cache.Load(42, 14, 7)) << "another size";
  fs::path file = cache.FileFor(42);
  fs::resize_file(file, fs::file_size(file) - 4);
  EXPECT_FALSE(cache.Load(42, 13, 7)) << "a file cut short";

  RasterCache off;
  off.Store(42, picture);
  EXPECT_FALSE(off.Load(42, 13, 7));
  SDL_FreeSurface(picture);
}

TEST(RasterCacheTest, KeyChangesWithThePictureAndTheSize) {
  const uint64_t base = RasterCache::KeyOf("<svg>a</svg>", 64, 32);
  EXPECT_EQ(base, RasterCache::KeyOf("<svg>a</svg>", 64, 32));
  EXPECT_NE(base, RasterCache::KeyOf("<svg>b</svg>", 64, 32)) << "an edited picture";
  EXPECT_NE(base, RasterCache::KeyOf("<svg>a</svg>", 32, 64));
  EXPECT_NE(base, RasterCache::KeyOf("<svg>a</svg>", 64, 33));
}

}  // namespace

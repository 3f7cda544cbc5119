// The game's own blend of see-through pictures gives the frame exactly the
// pixels SDL's blitter gives it, whatever the alpha and however wide the row
// (the fast paths take groups of pixels, the rest one by one).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/Blend.h"

using engine::render::BlendOver;

namespace {

std::vector<uint32_t> SdlBlend(const std::vector<uint32_t>& src, std::vector<uint32_t> dst, int w, int h) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(src.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  EXPECT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
  return dst;
}

TEST(BlendTest, SameAsSdlsBlitterForEveryAlphaAndRowWidth) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<uint32_t> any;
  for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 64, 67}) {
    const int h = 256 / w + 3;
    std::vector<uint32_t> src(static_cast<size_t>(w) * h), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      // Every alpha, and whole runs of clear and of solid pixels.
      uint32_t alpha = i % 256;
      if ((i / 16) % 5 == 1) alpha = 0;
      if ((i / 16) % 5 == 3) alpha = 255;
      src[i] = (alpha << 24) | (any(rng) & 0xFFFFFF);
      dst[i] = any(rng);
    }
    std::vector<uint32_t> ours = dst;
    BlendOver(src.data(), w * 4, ours.data(), w * 4, w, h);
    std::vector<uint32_t> sdl = SdlBlend(src, dst, w, h);
    for (size_t i = 0; i < src.size(); ++i)
      ASSERT_EQ(ours[i], sdl[i]) << "width " << w << ", pixel " << i << std::hex << ": source " << src[i] << " over "
                                 << dst[i];
  }
}

TEST(BlendTest, TouchesOnlyTheRectangleAskedFor) {
  const int w = 20, h = 6;
  std::vector<uint32_t> src(static_cast<size_t>(w) * h, 0x80FF0000u), dst(src.size(), 0xFF0000FFu);
  // A 9 x 3 part of the middle, the pitches those of the whole pictures.
  BlendOver(src.data() + w + 5, w * 4, dst.data() + w + 5, w * 4, 9, 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inside = x >= 5 && x < 14 && y >= 1 && y < 4;
      EXPECT_EQ(dst[static_cast<size_t>(y) * w + x] != 0xFF0000FFu, inside) << x << "," << y;
    }
}

}  // namespace

// Resampling a picture rotated and mirrored on the CPU, for the software
// renderer: its own rotate path scales each draw into a temporary surface,
// rotates the whole of it with smoothing and blends the result, even where
// most of it lies off screen or is transparent. Here only the pixels that
// the picture's visible part covers on screen are computed, straight from
// the source raster, in one bilinear pass.
//
// Pixels are 32 bits with straight (not premultiplied) alpha in the fourth
// byte; the other three channels are treated alike, so any channel order
// that keeps alpha last in memory works (ABGR8888 on little-endian).
#pragma once

#include <cstdint>
#include <vector>

namespace engine::render {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

PixelRect Intersect(PixelRect a, PixelRect b);

// The smallest rectangle holding every pixel of the raster with alpha > 0
// (empty for a fully transparent one).
PixelRect OpaqueBounds(const uint8_t* pixels, int w, int h, int pitch);

// True when every pixel has alpha 255.
bool FullyOpaque(const uint8_t* pixels, int w, int h, int pitch);

// The largest rectangle every pixel of which has alpha 255 (empty when there
// is none): that part of a copy needs no blending.
PixelRect OpaqueCore(const uint8_t* pixels, int w, int h, int pitch);

struct SourcePixels {
  const uint8_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  // Where the picture has anything (see OpaqueBounds); outside it every
  // pixel is transparent. Empty means the whole raster.
  PixelRect content;
};

// Where the picture goes: the rectangle it fills before turning (target
// pixels, top-left origin), turned `degrees` clockwise on screen about the
// rectangle's centre, mirrored inside the rectangle first.
struct Placement {
  double x = 0, y = 0, w = 0, h = 0;
  double degrees = 0;
  bool flipX = false, flipY = false;
};

// The whole pixels that the turned rectangle touches.
PixelRect BoundsOf(const Placement& p);
// The whole pixels that the source's content touches once placed.
PixelRect CoveredBounds(const SourcePixels& src, const Placement& p);

// How the written pixels differ from the source's: channels multiplied by a
// tint (the source's channel order: r is the first byte), and the first and
// third bytes swapped (ABGR8888 in, ARGB8888 out), so that SDL can blend the
// result without modulation or conversion, its fastest copy.
struct ResampleOutput {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool swapFirstAndThird = false;
};

// Writes `area` (target pixels) of the placed picture into `out` (area.w x
// area.h pixels, `outPitch` bytes a row); pixels the picture does not cover
// become fully transparent. With `strips`, also lists (in target pixels)
// bands of rows, each narrowed to the columns the picture covers in it:
// what is worth copying.
void Resample(const SourcePixels& src, const Placement& p, PixelRect area, uint8_t* out, int outPitch,
              const ResampleOutput& style = {}, std::vector<PixelRect>* strips = nullptr);

}  // namespace engine::render

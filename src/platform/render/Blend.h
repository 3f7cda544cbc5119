// Blending a see-through picture onto the frame on the CPU, for the software
// renderer: the game draws into a frame surface it owns, and the large
// see-through layers are blended here rather than by SDL's blitter, which
// works a pixel at a time. The arithmetic is the blitter's own (an 8-bit
// multiply and shift per channel), so the frame's pixels are the same.
//
// Pixels are 32 bits, alpha in the top byte (ARGB8888, as the frame), with
// straight (not premultiplied) alpha.
#pragma once

#include <cstdint>

namespace engine::render {

// Blends `w` x `h` pixels of `src` over `dst` (pitches in bytes): a pixel
// with alpha 0 leaves the frame alone, one with alpha 255 replaces it, any
// other mixes as SDL's blitter mixes an untinted copy with blend mode BLEND.
void BlendOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h);

// The same for one pixel, the reference the fast paths keep to.
uint32_t BlendPixel(uint32_t src, uint32_t dst);

}  // namespace engine::render

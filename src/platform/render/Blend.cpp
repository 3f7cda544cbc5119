/*
 * Blends rows of 32-bit pixels in integer arithmetic, several pixels at a time where x86 vector
 * instructions are available. BlendOver picks a row routine once for the running CPU and calls it
 * for each row. Each wide routine takes whole groups and passes the rest of the row to the next
 * narrower one, down to BlendPixel. They must agree bit for bit, or the result would depend on a
 * pixel's position in its row and on the CPU.
 */
#include "platform/render/Blend.h"

#include <cstddef>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define ZUPI_BLEND_X86 1
#include <immintrin.h>
#endif

namespace engine::render {

// Colour channels: s * a / 256 + d * (255 - a) / 256, each product shifted
// on its own; alpha: a * 255 / 256 + da * (255 - a) / 256.
uint32_t BlendPixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  // The two ends need their own exits because the formula divides by 256, not 255: with alpha 0 a
  // frame channel of 200 would become 200 * 255 >> 8 = 199.
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = shift == 24 ? 255 : (s >> shift) & 255, dc = (d >> shift) & 255;
    // With alpha 128, 200 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 = 149. The sum
    // never passes 254, so nothing carries into the next channel.
    out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
  }
  return out;
}

namespace {

using RowBlender = void (*)(const uint32_t* src, uint32_t* dst, int w);

void BlendRowScalar(const uint32_t* src, uint32_t* dst, int w) {
  for (int x = 0; x < w; ++x) dst[x] = BlendPixel(src[x], dst[x]);
}

#ifdef ZUPI_BLEND_X86

// Two pixels widened to 16 bits a channel: the blend of their channels.
inline __m128i MixWide(__m128i s, __m128i d) {
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i all255 = _mm_set1_epi16(255);
  // Copies each pixel's alpha into its four lanes. OR with 255 in the alpha lane then makes that
  // factor 255, as in BlendPixel, and XOR with 255 gives 255 - a. Products reach at most 65025,
  // which fits an unsigned 16-bit lane, hence the logical shift.
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  __m128i sm = _mm_or_si128(a, alphaLane);
  __m128i dm = _mm_xor_si128(a, all255);
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sm), 8), _mm_srli_epi16(_mm_mullo_epi16(d, dm), 8));
}

// Four pixels: where alpha is 0 the frame's pixel stays, where it is 255
// the picture's replaces it, elsewhere the mix.
inline __m128i Blend4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  __m128i mixed = _mm_packus_epi16(MixWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                   MixWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
  // The masks put back the exact pixels at alpha 0 and 255, where the mix would be slightly too
  // dark.
  __m128i a = _mm_srli_epi32(s, 24);
  __m128i clear = _mm_cmpeq_epi32(a, zero), solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
  __m128i keep = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(solid, s));
  return _mm_or_si128(keep, _mm_andnot_si128(_mm_or_si128(clear, solid), mixed));
}

void BlendRowSse2(const uint32_t* src, uint32_t* dst, int w) {
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    // Whole groups see-through or solid are common in a sprite's rows.
    int alphaMask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(s, 24), _mm_setzero_si128()));
    // The shift leaves only alpha in each pixel, so all 16 bytes are zero exactly when all four
    // pixels are see-through.
    if (alphaMask == 0xFFFF) continue;
    // The arithmetic shift copies the sign bit downwards: alpha 255 becomes -1, all bits set,
    // while 254 becomes -2 and fails the test.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srai_epi32(s, 24), _mm_set1_epi32(-1))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
      continue;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Blend4(s, d));
  }
  BlendRowScalar(src + x, dst + x, w - x);
}

// MixWide for four pixels. The target attribute allows AVX2 in this function alone, so it may run
// only after ChooseRowBlender has found AVX2 on the CPU.
__attribute__((target("avx2"))) inline __m256i MixWide8(__m256i s, __m256i d) {
  const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  const __m256i all255 = _mm256_set1_epi16(255);
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  __m256i sm = _mm256_or_si256(a, alphaLane);
  __m256i dm = _mm256_xor_si256(a, all255);
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, sm), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d, dm), 8));
}

__attribute__((target("avx2"))) void BlendRowAvx2(const uint32_t* src, uint32_t* dst, int w) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(255);
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    __m256i a = _mm256_srli_epi32(s, 24);
    __m256i clear = _mm256_cmpeq_epi32(a, zero), solid = _mm256_cmpeq_epi32(a, opaque);
    if (_mm256_movemask_epi8(clear) == -1) continue;
    if (_mm256_movemask_epi8(solid) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
      continue;
    }
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
    // Unpacking works within each 128-bit half; packing puts the halves back in place.
    __m256i mixed = _mm256_packus_epi16(MixWide8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                        MixWide8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
    __m256i keep = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_and_si256(solid, s));
    __m256i out = _mm256_or_si256(keep, _mm256_andnot_si256(_mm256_or_si256(clear, solid), mixed));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  // Up to seven pixels are left. A row of 15 is done as 8 here, 4 in BlendRowSse2 and 3 one by
  // one.
  BlendRowSse2(src + x, dst + x, w - x);
}

// SSE2 needs no test at run time, as the #if above already requires it.
RowBlender ChooseRowBlender() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? BlendRowAvx2 : BlendRowSse2;
}

#else

RowBlender ChooseRowBlender() { return BlendRowScalar; }

#endif

}  // namespace

void BlendOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h) {
  // A static local is initialised once, on the first call, even with several threads.
  static const RowBlender blendRow = ChooseRowBlender();
  if (w <= 0) return;
  for (int y = 0; y < h; ++y) {
    // Pitches count bytes, so rows are stepped through byte pointers. Widening y first keeps the
    // product from overflowing int where ptrdiff_t is 64 bits.
    blendRow(
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * srcPitch),
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstPitch), w);
  }
}

}  // namespace engine::render

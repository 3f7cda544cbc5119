#include "platform/render/Resample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Rows per strip of Resample's list of what to copy.
constexpr int kStripRows = 16;
// Work from this many pixels is shared with helper threads.
constexpr long kSharedPixels = 48 * 1024;

// A few threads that wait for work and help the caller through it. They are
// never stopped (the process ends them); until then they sleep.
class Workers {
 public:
  static Workers& Get() {
    static Workers* w = new Workers(std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1));
    return *w;
  }
  // Calls job on every helper and on the calling thread; returns when all returned.
  void Run(const std::function<void()>& job) {
    if (helpers_ == 0) {
      job();
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    busy_ = helpers_;
    ++generation_;
    wake_.notify_all();
    lock.unlock();
    job();
    lock.lock();
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
  }

 private:
  explicit Workers(unsigned helpers) : helpers_(helpers) {
    for (unsigned i = 0; i < helpers_; ++i) std::thread([this] { Loop(); }).detach();
  }
  void Loop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      const std::function<void()>* job = job_;
      lock.unlock();
      (*job)();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  unsigned helpers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* job_ = nullptr;
  unsigned busy_ = 0;
  uint64_t generation_ = 0;
};

// Multiplies a channel (0..255) by t/255, rounded.
inline uint32_t Scale(uint32_t x, uint32_t t) {
  uint32_t v = x * t + 128;
  return (v + (v >> 8)) >> 8;
}

// The bilinear blend of four neighbours (weights 0..255 towards p10/p01),
// tinted, with the first and third bytes swapped when asked. Vertical
// first, then horizontal, each step rounding down.
#if defined(__SSE2__)
inline uint32_t Blend(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy, __m128i tint,
                      bool tinted, bool swap) {
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p10), static_cast<int>(p00)), zero);
  __m128i bot = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p11), static_cast<int>(p01)), zero);
  __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wy))),
                                             _mm_mullo_epi16(bot, _mm_set1_epi16(static_cast<short>(wy)))),
                               8);
  short l = static_cast<short>(256 - wx), r = static_cast<short>(wx);
  __m128i m = _mm_mullo_epi16(col, _mm_set_epi16(r, r, r, r, l, l, l, l));
  __m128i c = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  if (tinted) {
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(c, tint), _mm_set1_epi16(128));
    c = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  }
  if (swap) c = _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, c)));
}
#else
inline uint32_t Blend(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy,
                      const uint8_t* tint, bool tinted, bool swap) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    int sh = 8 * k;
    uint32_t left = (((p00 >> sh) & 255) * (256 - wy) + ((p01 >> sh) & 255) * wy) >> 8;
    uint32_t right = (((p10 >> sh) & 255) * (256 - wy) + ((p11 >> sh) & 255) * wy) >> 8;
    uint32_t c = (left * (256 - wx) + right * wx) >> 8;
    if (tinted) c = Scale(c, tint[k]);
    int to = swap && k != 3 ? 8 * (2 - k) : sh;
    out |= c << to;
  }
  return out;
}
#endif

inline uint32_t Fetch(const SourcePixels& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.w || y >= s.h) return 0;
  uint32_t v;
  std::memcpy(&v, s.pixels + static_cast<size_t>(y) * s.pitch + static_cast<size_t>(x) * 4, 4);
  return v;
}

// The open interval of x (real) where lo < a + b * x < hi, intersected with [first, last].
void Narrow(double a, double b, double lo, double hi, double& first, double& last) {
  if (std::fabs(b) < 1e-12) {
    if (!(a > lo && a < hi)) last = first - 1;
    return;
  }
  double x1 = (lo - a) / b, x2 = (hi - a) / b;
  if (x1 > x2) std::swap(x1, x2);
  first = std::max(first, x1);
  last = std::min(last, x2);
}

}  // namespace

PixelRect Intersect(PixelRect a, PixelRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect BoundsOf(const Placement& p) {
  double r = p.degrees * kPi / 180.0;
  double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  double hw = 0.5 * (p.w * c + p.h * s), hh = 0.5 * (p.w * s + p.h * c);
  double cx = p.x + 0.5 * p.w, cy = p.y + 0.5 * p.h;
  int x0 = static_cast<int>(std::floor(cx - hw)), y0 = static_cast<int>(std::floor(cy - hh));
  int x1 = static_cast<int>(std::ceil(cx + hw)), y1 = static_cast<int>(std::ceil(cy + hh));
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect OpaqueBounds(const uint8_t* pixels, int w, int h, int pitch) {
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3]) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool FullyOpaque(const uint8_t* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3] != 255) return false;
  }
  return true;
}

// Row by row, each column's run of opaque pixels ending in that row is a
// bar; the largest rectangle under those bars (found with a stack of rising
// bars) is the largest ending in that row.
PixelRect OpaqueCore(const uint8_t* pixels, int w, int h, int pitch) {
  PixelRect best;
  std::vector<int> height(static_cast<size_t>(w) + 1, 0), rising;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x) height[x] = row[x * 4 + 3] == 255 ? height[x] + 1 : 0;
    rising.clear();
    for (int x = 0; x <= w; ++x) {
      while (!rising.empty() && height[rising.back()] >= height[x]) {
        int bar = height[rising.back()];
        rising.pop_back();
        int left = rising.empty() ? 0 : rising.back() + 1;
        if (bar * (x - left) > best.w * best.h) best = {left, y - bar + 1, x - left, bar};
      }
      rising.push_back(x);
    }
  }
  return best;
}

namespace {
PixelRect ContentOf(const SourcePixels& s) { return s.content.empty() ? PixelRect{0, 0, s.w, s.h} : s.content; }
}  // namespace

PixelRect CoveredBounds(const SourcePixels& src, const Placement& p) {
  if (src.w <= 0 || src.h <= 0) return {};
  PixelRect c = ContentOf(src);
  // Corners of the content (one pixel wider: bilinear reaches that far),
  // from source pixels to the placed rectangle and onto the screen.
  double r = p.degrees * kPi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  double kx = p.w / src.w, ky = p.h / src.h;
  double cx = p.x + 0.5 * p.w, cy = p.y + 0.5 * p.h;
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  for (double sx : {c.x - 0.5, c.x + c.w + 0.5}) {
    for (double sy : {c.y - 0.5, c.y + c.h + 0.5}) {
      double lx = sx * kx - 0.5 * p.w, ly = sy * ky - 0.5 * p.h;
      if (p.flipX) lx = -lx;
      if (p.flipY) ly = -ly;
      double x = cx + lx * cs - ly * sn, y = cy + lx * sn + ly * cs;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
  int x1 = static_cast<int>(std::ceil(maxX)), y1 = static_cast<int>(std::ceil(maxY));
  return {x0, y0, x1 - x0, y1 - y0};
}

void Resample(const SourcePixels& src, const Placement& p, PixelRect area, uint8_t* out, int outPitch,
              const ResampleOutput& style, std::vector<PixelRect>* strips) {
  if (strips) strips->clear();
  if (area.empty()) return;
  auto clear = [&](int rowBegin, int rowEnd) {
    for (int row = rowBegin; row < rowEnd; ++row)
      std::memset(out + static_cast<size_t>(row) * outPitch, 0, area.w * 4u);
  };
  if (!src.pixels || src.w <= 0 || src.h <= 0 || p.w <= 0 || p.h <= 0) {
    clear(0, area.h);
    return;
  }

  // Target pixel centre -> source coordinates: undo the turn about the
  // centre, the mirror, then scale into source pixels (centres at +0.5).
  double r = p.degrees * kPi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  double sx = src.w / p.w * (p.flipX ? -1 : 1), sy = src.h / p.h * (p.flipY ? -1 : 1);
  double cx = p.x + 0.5 * p.w, cy = p.y + 0.5 * p.h;
  double dudx = cs * sx, dudy = sn * sx;
  double dvdx = -sn * sy, dvdy = cs * sy;
  double u0 = 0.5 * src.w - 0.5, v0 = 0.5 * src.h - 0.5;

  const PixelRect content = ContentOf(src);
  // Per row: the columns the picture covers, and u, v at the first of them
  // in 16.16 fixed point (+1, so the values stay positive and a shift floors).
  // The fixed-point values come from one origin at target pixel (0, 0), so
  // a pixel gets the same value whichever area or window it is drawn in.
  constexpr double kOne = 65536.0;
  const int64_t du = std::llround(dudx * kOne), dv = std::llround(dvdx * kOne);
  const int64_t duy = std::llround(dudy * kOne), dvy = std::llround(dvdy * kOne);
  const int64_t uOrigin = std::llround((u0 + (0.5 - cx) * dudx + (0.5 - cy) * dudy + 1.0) * kOne);
  const int64_t vOrigin = std::llround((v0 + (0.5 - cx) * dvdx + (0.5 - cy) * dvdy + 1.0) * kOne);
  struct Span {
    int c0, c1;
    int32_t u, v;
  };
  std::vector<Span> spans(area.h);
  for (int row = 0; row < area.h; ++row) {
    double dy = area.y + row + 0.5 - cy;
    double dx0 = area.x + 0.5 - cx;
    // u and v along this row as a + b * column.
    double ua = u0 + dx0 * dudx + dy * dudy, va = v0 + dx0 * dvdx + dy * dvdy;
    double first = 0, last = area.w - 1;
    Narrow(ua, dudx, content.x - 1.0, content.x + content.w, first, last);
    Narrow(va, dvdx, content.y - 1.0, content.y + content.h, first, last);
    Span& sp = spans[row];
    sp.c0 = std::max(0, static_cast<int>(std::ceil(first)));
    sp.c1 = std::min(area.w - 1, static_cast<int>(std::floor(last)));
    int64_t px = area.x + sp.c0, py = area.y + row;
    sp.u = static_cast<int32_t>(uOrigin + px * du + py * duy);
    sp.v = static_cast<int32_t>(vOrigin + px * dv + py * dvy);
  }
  const unsigned innerW = static_cast<unsigned>(src.w - 1), innerH = static_cast<unsigned>(src.h - 1);
  const bool tinted = style.r != 255 || style.g != 255 || style.b != 255 || style.a != 255;
  const bool swap = style.swapFirstAndThird;
#if defined(__SSE2__)
  const __m128i tint = _mm_set_epi16(0, 0, 0, 0, style.a, style.b, style.g, style.r);
#else
  const uint8_t tint[4] = {style.r, style.g, style.b, style.a};
#endif

  auto pixel = [&](int32_t u, int32_t v) -> uint32_t {
    int x0 = (u >> 16) - 1, y0 = (v >> 16) - 1;
    uint32_t wx = (static_cast<uint32_t>(u) >> 8) & 0xFF, wy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    uint32_t p00, p10, p01, p11;
    if (static_cast<unsigned>(x0) < innerW && static_cast<unsigned>(y0) < innerH) {
      const uint8_t* q = src.pixels + static_cast<size_t>(y0) * src.pitch + static_cast<size_t>(x0) * 4;
      std::memcpy(&p00, q, 4);
      std::memcpy(&p10, q + 4, 4);
      std::memcpy(&p01, q + src.pitch, 4);
      std::memcpy(&p11, q + src.pitch + 4, 4);
    } else {
      p00 = Fetch(src, x0, y0);
      p10 = Fetch(src, x0 + 1, y0);
      p01 = Fetch(src, x0, y0 + 1);
      p11 = Fetch(src, x0 + 1, y0 + 1);
    }
    if (((p00 | p10 | p01 | p11) & 0xFF000000u) == 0) return 0;  // nothing to see
    return Blend(p00, p10, p01, p11, wx, wy, tint, tinted, swap);
  };

  // Strips of rows, each narrowed to the columns its rows cover.
  std::vector<PixelRect> bands;
  for (int r0 = 0; r0 < area.h; r0 += kStripRows) {
    int r1 = std::min(area.h, r0 + kStripRows);
    int first = area.w, last = -1;
    for (int row = r0; row < r1; ++row) {
      if (spans[row].c0 > spans[row].c1) continue;
      first = std::min(first, spans[row].c0);
      last = std::max(last, spans[row].c1);
    }
    if (last >= first) bands.push_back({first, r0, last - first + 1, r1 - r0});
  }
  if (strips)
    for (const PixelRect& b : bands) strips->push_back({area.x + b.x, area.y + b.y, b.w, b.h});

  // Tiles of the target keep the rows of the source that a tile reads in
  // the cache, whatever the angle. Rows outside every strip are never copied,
  // so only the strips are cleared.
  constexpr int kTileCols = 64;
  auto fill = [&](const PixelRect& band) {
    for (int row = band.y; row < band.y + band.h; ++row)
      std::memset(out + static_cast<size_t>(row) * outPitch + static_cast<size_t>(band.x) * 4, 0, band.w * 4u);
    for (int t0 = band.x; t0 < band.x + band.w; t0 += kTileCols) {
      int t1 = std::min(band.x + band.w, t0 + kTileCols) - 1;
      for (int row = band.y; row < band.y + band.h; ++row) {
        const Span& sp = spans[row];
        int a = std::max(sp.c0, t0), b = std::min(sp.c1, t1);
        if (a > b) continue;
        auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(row) * outPitch);
        int32_t u = sp.u + (a - sp.c0) * static_cast<int32_t>(du), v = sp.v + (a - sp.c0) * static_cast<int32_t>(dv);
        for (int col = a; col <= b; ++col, u += static_cast<int32_t>(du), v += static_cast<int32_t>(dv))
          dst[col] = pixel(u, v);
      }
    }
  };
  long pixels = 0;
  for (const PixelRect& b : bands) pixels += static_cast<long>(b.w) * b.h;
  if (pixels < kSharedPixels) {
    for (const PixelRect& b : bands) fill(b);
    return;
  }
  std::atomic<size_t> next{0};
  Workers::Get().Run([&] {
    for (size_t i = next++; i < bands.size(); i = next++) fill(bands[i]);
  });
}

}  // namespace engine::render

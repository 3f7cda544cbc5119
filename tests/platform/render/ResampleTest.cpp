// Turning and mirroring pictures on the CPU: exact at quarter turns, the same
// pixels however the work is cut up (content window, part of the screen,
// helper threads), and nothing drawn outside the strips the caller copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/Resample.h"

using namespace engine::render;

namespace {

struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  SourcePixels view(PixelRect content = {}) const {
    return {reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, content};
  }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Every pixel different and opaque.
Picture Distinct(int w, int h) {
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.px.push_back(0xFF000000u | static_cast<uint32_t>((x * 40 + 1) | ((y * 40 + 1) << 8) | (7 << 16)));
  return p;
}

// A soft blob in the middle of a transparent picture.
Picture Blob(int w, int h) {
  Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0)};
  for (int y = h / 4; y < 3 * h / 4; ++y)
    for (int x = w / 3; x < 2 * w / 3; ++x)
      p.px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>((x * 7 + y) & 255) << 24) | 0x00336699u;
  return p;
}

std::vector<uint32_t> Draw(const Picture& src, const Placement& place, PixelRect area, PixelRect content = {},
                           std::vector<PixelRect>* strips = nullptr, ResampleOutput style = {}) {
  std::vector<uint32_t> out(static_cast<size_t>(area.w) * area.h, 0);
  Resample(src.view(content), place, area, reinterpret_cast<uint8_t*>(out.data()), area.w * 4, style, strips);
  return out;
}

TEST(ResampleTest, QuarterTurnsAndMirrorsMovePixelsExactly) {
  // Even sides, so that a quarter turn keeps the pixels on the grid.
  const Picture src = Distinct(4, 2);
  struct Case {
    double degrees;
    bool flipX, flipY;
    int outW, outH;
    // Source pixel shown at output (x, y).
    int (*sx)(int x, int y);
    int (*sy)(int x, int y);
  };
  const Case cases[] = {
      {0, false, false, 4, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {0, true, false, 4, 2, [](int x, int) { return 3 - x; }, [](int, int y) { return y; }},
      {0, false, true, 4, 2, [](int x, int) { return x; }, [](int, int y) { return 1 - y; }},
      {180, false, false, 4, 2, [](int x, int) { return 3 - x; }, [](int, int y) { return 1 - y; }},
      // Clockwise on screen: the left column ends up on top.
      {90, false, false, 2, 4, [](int, int y) { return y; }, [](int x, int) { return 1 - x; }},
      {270, false, false, 2, 4, [](int, int y) { return 3 - y; }, [](int x, int) { return x; }},
  };
  for (const Case& c : cases) {
    Placement place{10, 20, 4, 2, c.degrees, c.flipX, c.flipY};
    PixelRect box = BoundsOf(place);
    ASSERT_EQ(box.w, c.outW) << c.degrees;
    ASSERT_EQ(box.h, c.outH) << c.degrees;
    std::vector<uint32_t> out = Draw(src, place, box);
    for (int y = 0; y < box.h; ++y)
      for (int x = 0; x < box.w; ++x)
        EXPECT_EQ(out[static_cast<size_t>(y) * box.w + x], src.at(c.sx(x, y), c.sy(x, y)))
            << c.degrees << "° flip " << c.flipX << c.flipY << " at " << x << "," << y;
  }
}

TEST(ResampleTest, SamePixelsWhateverPartIsAskedForAndOnlyInsideTheStrips) {
  const Picture src = Blob(300, 260);  // large enough for the helper threads
  const PixelRect content = OpaqueBounds(reinterpret_cast<const uint8_t*>(src.px.data()), src.w, src.h, src.w * 4);
  EXPECT_EQ(content, (PixelRect{100, 65, 100, 130}));
  for (double degrees : {0.0, 33.3, 141.0, 300.5}) {
    Placement place{-40.3, 15.6, 320, 240, degrees, degrees > 100, false};
    PixelRect box = BoundsOf(place);
    std::vector<PixelRect> strips;
    std::vector<uint32_t> whole = Draw(src, place, box);
    std::vector<uint32_t> windowed = Draw(src, place, box, content, &strips);
    // Outside the strips the caller copies nothing, so only strip pixels count.
    std::vector<bool> inStrip(whole.size(), false);
    for (const PixelRect& s : strips)
      for (int y = s.y; y < s.y + s.h; ++y)
        for (int x = s.x; x < s.x + s.w; ++x) inStrip[static_cast<size_t>(y - box.y) * box.w + (x - box.x)] = true;
    int drawn = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] >> 24) {
        ++drawn;
        ASSERT_TRUE(inStrip[i]) << degrees << "°: a visible pixel outside every strip";
      }
      if (inStrip[i]) {
        ASSERT_EQ(windowed[i], whole[i]) << degrees << "° pixel " << i;
      }
    }
    EXPECT_GT(drawn, 1000) << degrees;
    // A part of the screen (what is on screen of a larger picture) is the same part of the whole.
    PixelRect part{box.x + 50, box.y + 70, 90, 60};
    std::vector<uint32_t> piece = Draw(src, place, part);
    for (int y = 0; y < part.h; ++y)
      for (int x = 0; x < part.w; ++x)
        ASSERT_EQ(piece[static_cast<size_t>(y) * part.w + x], whole[static_cast<size_t>(y + 70) * box.w + x + 50])
            << degrees << "° at " << x << "," << y;
    EXPECT_TRUE(CoveredBounds(src.view(content), place).w < box.w) << "the content window narrows the area";
  }
}

TEST(ResampleTest, TintAndChannelSwapGoIntoThePixels) {
  const Picture src{1, 1, {0xC8204080u}};  // bytes: 0x80, 0x40, 0x20, alpha 0xC8
  Placement place{0, 0, 1, 1, 0, false, false};
  ResampleOutput style{128, 255, 0, 255, true};
  std::vector<uint32_t> out = Draw(src, place, {0, 0, 1, 1}, {}, nullptr, style);
  // first byte 0x80 * 128/255 = 64 goes third; the third (0x20 * 0) comes first.
  EXPECT_EQ(out[0], 0xC8404000u);
  style = {255, 255, 255, 51, false};
  out = Draw(src, place, {0, 0, 1, 1}, {}, nullptr, style);
  EXPECT_EQ(out[0], 0x28204080u);  // alpha 200 * 51/255 = 40
}

}  // namespace

// Alpha per pixel drawn as text, one row a line: '#' opaque, '+' almost, '.' clear.
Picture FromRows(const std::vector<std::string>& rows) {
  Picture p{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
  for (const std::string& row : rows)
    for (char c : row) p.px.push_back((c == '#' ? 0xFFu : c == '+' ? 0xFEu : 0u) << 24 | 0x00102030u);
  return p;
}

TEST(ResampleTest, OpaqueCoreIsTheLargestFullyOpaqueRectangle) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    PixelRect core;
  };
  const std::vector<Case> cases = {
      {"all clear", {"....", "...."}, {}},
      {"all opaque", {"####", "####", "####"}, {0, 0, 4, 3}},
      {"a soft rim round a solid middle", {"+++++", "+###+", "+###+", "+++++"}, {1, 1, 3, 2}},
      // The tall bar (4) loses to the wide block below it (3 x 2 = 6 > 1 x 4).
      {"wide beats tall", {"#...", "#...", "###.", "###."}, {0, 2, 3, 2}},
      {"one almost-opaque pixel splits it", {"######", "###+##", "######"}, {0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    Picture p = FromRows(c.rows);
    PixelRect got = OpaqueCore(reinterpret_cast<const uint8_t*>(p.px.data()), p.w, p.h, p.w * 4);
    EXPECT_EQ(got, c.core) << c.what << ": got " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

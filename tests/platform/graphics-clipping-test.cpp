// The graphics primitives against plain per-pixel models of them, over tables of lines,
// boxes and rectangle images that cross every edge of the screen, lie off it or reach
// the ends of the 16-bit coordinate range. The primitives clip a row or a line once and
// move whole bytes; the models look at one pixel at a time.
#include <algorithm>
#include <cstdlib>
#include <random>

#include "machine/core/cost.h"
#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

constexpr int W = 640, H = 400;

// Each plane's whole window of the access page, the bytes past the screen's last line
// included: nothing may spill into them.
constexpr int kWindow = machine::Display::kPlaneWindow;

// A model screen: the four planes' windows, written one pixel at a time.
struct Picture {
  std::vector<uint8_t> planes = std::vector<uint8_t>(size_t(4) * kWindow);
  void set(int x, int y, int c) {
    if (x < 0 || x >= W || y < 0 || y >= H) return;
    for (int pl = 0; pl < 4; ++pl) {
      uint8_t& b = planes[size_t(pl) * kWindow + size_t(y) * 80 + size_t(x / 8)];
      const uint8_t bit = uint8_t(0x80 >> (x % 8));
      b = (c >> pl & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
  }
  int at(int x, int y) const {
    if (x < 0 || x >= W || y < 0 || y >= H) return 0;
    int c = 0;
    for (int pl = 0; pl < 4; ++pl)
      c |= (planes[size_t(pl) * kWindow + size_t(y) * 80 + size_t(x / 8)] >> (7 - x % 8) & 1)
           << pl;
    return c;
  }
};

// The line as a list of points: Bresenham from the first point to the second, the n-th
// point drawn when style bit 15 - n % 16 is set.
void modelLine(Picture& pic, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int x = x1, y = y1;
  int steps = std::max(dx, dy);
  int e = (dx >= dy ? dx : dy) / 2;
  for (int n = 0; n <= steps; ++n) {
    if (style >> (15 - n % 16) & 1) pic.set(x, y, colour);
    if (dx >= dy) {
      x += sx;
      e -= dy;
      if (e < 0) y += sy, e += dx;
    } else {
      y += sy;
      e -= dx;
      if (e < 0) x += sx, e += dy;
    }
  }
}

struct ClippingTest : PlatformTest {
  Picture pic;

  // Page 0 and the model both start from the same busy picture.
  std::vector<uint8_t> pattern;
  void paintPattern() {
    if (pattern.empty()) {
      patternPage(0);
      for (int pl = 0; pl < 4; ++pl)
        std::fill_n(m.display.plane(0, pl) + machine::Display::kPlaneBytes, kWindow - machine::Display::kPlaneBytes,
                    uint8_t(0x5A));
      pattern = windows();
    }
    for (int pl = 0; pl < 4; ++pl) std::copy_n(pattern.begin() + pl * kWindow, kWindow, m.display.plane(0, pl));
    pic.planes = pattern;
  }
  std::vector<uint8_t> windows() {
    std::vector<uint8_t> out;
    for (int pl = 0; pl < 4; ++pl) out.insert(out.end(), m.display.plane(0, pl), m.display.plane(0, pl) + kWindow);
    return out;
  }
  uint64_t spentBy(const std::function<void()>& f) {
    const uint64_t before = m.clock.now();
    f();
    return m.clock.now() - before;
  }
};

struct Seg {
  int x1, y1, x2, y2;
};
// Along rows and columns in both directions across each edge, off the screen on each
// side, diagonals through corners, single points and the full 16-bit range.
const Seg kSegs[] = {
    {10, 10, 300, 10},      {300, 11, 10, 11},     {-50, 20, 30, 20},       {30, 21, -50, 21},
    {600, 30, 700, 30},     {700, 31, 600, 31},    {-5, 0, 650, 0},         {-5, 399, 650, 399},
    {-10, -1, 700, -1},     {-10, 400, 700, 400},  {5, 7, 12, 7},           {13, 8, 14, 8},
    {20, -30, 20, 50},      {21, 50, 21, -30},     {22, 380, 22, 420},      {23, 420, 23, 380},
    {639, -5, 639, 405},    {0, 405, 0, -5},       {-1, 0, -1, 399},        {640, 0, 640, 399},
    {-20, -20, 660, 420},   {660, -20, -20, 420},  {600, 399, 639, 0},      {5, 390, 17, 3},
    {100, 100, 101, 300},   {7, 7, 7, 7},          {-3, 5, -3, 5},          {639, 399, 639, 399},
    {-32768, 200, 32767, 200}, {300, -32768, 300, 32767}, {-32768, -32768, 32767, 32767}, {32767, 3, -32768, 9},
};
const uint16_t kStyles[] = {0xFFFF, 0xC3A5, 0x8000, 0x0001, 0x0F0F, 0x0000};

TEST_F(ClippingTest, LinesAndBoxesMatchThePerPixelModelAndCostTheWholeLine) {
  for (const Seg& s : kSegs) {
    for (uint16_t style : kStyles) {
      for (int colour : {0, 10, 15}) {
        paintPattern();
        modelLine(pic, s.x1, s.y1, s.x2, s.y2, colour, style);
        const uint64_t us = spentBy([&] { p.GfxLine(s.x1, s.y1, s.x2, s.y2, colour, style); });
        const uint64_t n = uint64_t(std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1))) + 1;
        ASSERT_EQ(windows(), pic.planes) << "line " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2
                                               << " style " << std::hex << style << std::dec << " colour " << colour;
        ASSERT_EQ(us, machine::cost::kGfxCall + n * machine::cost::kGfxPer1000Pixels / 1000) << s.x1 << "," << s.y1;

        paintPattern();
        const int l = std::min(s.x1, s.x2), r = std::max(s.x1, s.x2);
        const int t = std::min(s.y1, s.y2), b = std::max(s.y1, s.y2);
        modelLine(pic, l, t, r, t, colour, style);
        modelLine(pic, l, b, r, b, colour, style);
        modelLine(pic, l, t, l, b, colour, style);
        modelLine(pic, r, t, r, b, colour, style);
        p.GfxBox(s.x2, s.y2, s.x1, s.y1, colour, style);
        ASSERT_EQ(windows(), pic.planes) << "box " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2
                                               << " style " << std::hex << style << std::dec << " colour " << colour;
      }
    }
  }
}

struct Place {
  int x, y;
};
// Aligned and unaligned, across each edge and corner, just off each side, far off.
const Place kPlaces[] = {{0, 0},     {3, 100},    {8, 50},      {-7, 3},      {-8, 0},     {-9, 391},
                         {-20, -5},  {625, 395},  {633, 10},    {639, 399},   {637, -2},   {640, 0},
                         {-45, 200}, {-700, 0},   {300, 400},   {100, -17},   {-32768, 0}, {32767, 32767},
                         {5, -32768}, {-3, 398}};
struct Size {
  int w, h;
};
const Size kSizes[] = {{1, 1}, {7, 3}, {8, 2}, {9, 4}, {16, 1}, {45, 17}, {80, 5}, {700, 3}};

TEST_F(ClippingTest, PutMatchesThePerPixelModelForEveryActionAndClipping) {
  p.setHeapBudget(1 << 20);
  std::mt19937 random(7);
  for (const Size& sz : kSizes) {
    WordArray image;
    p.Redim(image, size_t(Platform::GraphicsSaveWords(sz.w, sz.h)));
    // Every byte random, the bits past the width of a line too: they must stay unused.
    for (auto& b : image.bytes()) b = uint8_t(random());
    image[0] = int16_t(sz.w);
    image[1] = int16_t(sz.h);
    const int bpl = (sz.w + 7) / 8;
    auto imagePixel = [&](int ix, int iy) {
      int c = 0;
      for (int pl = 0; pl < 4; ++pl)
        c |= (image.bytes()[4 + size_t((iy * 4 + pl) * bpl + ix / 8)] >> (7 - ix % 8) & 1) << pl;
      return c;
    };
    for (const Place& at : kPlaces) {
      for (int action = 0; action < 5; ++action) {
        paintPattern();
        for (int iy = 0; iy < sz.h; ++iy)
          for (int ix = 0; ix < sz.w; ++ix) {
            const int x = at.x + ix, y = at.y + iy;
            if (x < 0 || x >= W || y < 0 || y >= H) continue;
            const int under = pic.at(x, y), img = imagePixel(ix, iy);
            const int put[] = {under | img, under & img, ~img & 15, img, under ^ img};
            pic.set(x, y, put[action]);
          }
        const uint64_t us = spentBy([&] { p.GfxPut(at.x, at.y, image, action); });
        ASSERT_EQ(windows(), pic.planes)
            << sz.w << "x" << sz.h << " at " << at.x << "," << at.y << " action " << action;
        ASSERT_EQ(us, machine::cost::kGfxCall + uint64_t(sz.w * sz.h) * machine::cost::kGfxPer1000Pixels / 1000);
      }
    }
  }
}

TEST_F(ClippingTest, SaveMatchesThePerPixelModelAcrossTheEdges) {
  p.setHeapBudget(1 << 20);
  paintPattern();
  for (const Size& sz : kSizes) {
    for (const Place& at : kPlaces) {
      const int x2 = std::min(at.x + sz.w - 1, 32767), y2 = std::min(at.y + sz.h - 1, 32767);
      const int w = x2 - at.x + 1, h = y2 - at.y + 1, bpl = (w + 7) / 8;
      WordArray image;
      p.Redim(image, size_t(Platform::GraphicsSaveWords(w, h)));
      for (auto& b : image.bytes()) b = 0xA5;  // what was there before must not show through
      std::vector<uint8_t> want(4 + size_t(bpl) * size_t(h) * 4, 0);
      want[0] = uint8_t(w), want[1] = uint8_t(w >> 8), want[2] = uint8_t(h), want[3] = uint8_t(h >> 8);
      for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix)
          for (int pl = 0; pl < 4; ++pl)
            if (pic.at(at.x + ix, at.y + iy) >> pl & 1)
              want[4 + size_t((iy * 4 + pl) * bpl + ix / 8)] |= uint8_t(0x80 >> (ix % 8));
      // Corners given the other way round save the same rectangle.
      p.GfxSave(x2, y2, at.x, at.y, image);
      auto got = image.bytes();
      ASSERT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + std::ptrdiff_t(want.size())), want)
          << w << "x" << h << " at " << at.x << "," << at.y;
    }
  }
  EXPECT_EQ(windows(), pic.planes);  // saving leaves the screen alone
}

// Whoever shows the screen looks at the planes only when their write count moved.
TEST_F(ClippingTest, EveryPrimitiveThatDrawsMovesThePlaneWriteCount) {
  WordArray image;
  p.Redim(image, size_t(Platform::GraphicsSaveWords(9, 2)));
  image[0] = 9, image[1] = 2, image[2] = -1;
  const std::pair<const char*, std::function<void()>> draws[] = {
      {"row", [&] { p.GfxLine(3, 3, 40, 3, 5); }},
      {"column", [&] { p.GfxLine(3, 3, 3, 40, 5, 0x8001); }},
      {"diagonal", [&] { p.GfxLine(3, 3, 40, 20, 5); }},
      {"box", [&] { p.GfxBox(630, 390, 650, 410, 5); }},
      {"put", [&] { p.GfxPut(-3, 399, image, 3); }},
      {"fill", [&] { p.GfxFill(0, 0, 2, 2, 5); }},
  };
  for (const auto& [name, draw] : draws) {
    const uint64_t before = m.display.planeWrites();
    draw();
    EXPECT_NE(m.display.planeWrites(), before) << name;
  }
}

}  // namespace
}  // namespace tx::platform::testing

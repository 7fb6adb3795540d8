#include "tools/gen/screens.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "tools/gen/canvas.h"

namespace tx::tools::gen {

namespace {

// An indexed picture with the few drawing operations the two screens need.
struct Indexed {
  int w, h;
  std::vector<uint8_t> px;
  Indexed(int w_, int h_, uint8_t fill) : w(w_), h(h_), px(size_t(w_) * size_t(h_), fill) {}
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(c);
  }
  int get(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
  void fill(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
  // Outline with a 16-bit line style, one bit a pixel from the top-left corner round.
  void box(int x0, int y0, int x1, int y1, int c, uint16_t style = 0xFFFF) {
    int k = 0;
    auto dot = [&](int x, int y) {
      if (style >> (15 - k % 16) & 1) set(x, y, c);
      ++k;
    };
    for (int x = x0; x <= x1; ++x) dot(x, y0);
    for (int y = y0 + 1; y <= y1; ++y) dot(x1, y);
    for (int x = x1 - 1; x >= x0; --x) dot(x, y1);
    for (int y = y1 - 1; y > y0; --y) dot(x0, y);
  }
  // Letters from the 5x7 font, each pixel a scale-square; colour from a function.
  template <class Colour>
  void text(int x, int y, const char* s, int scale, Colour colour) {
    for (int i = 0; s[i]; ++i) {
      const uint8_t* rows = glyph5x7(s[i]);
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (rows[r] >> (4 - k) & 1)
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx) {
                int px_ = x + i * 6 * scale + k * scale + dx, py = y + r * scale + dy;
                set(px_, py, colour(i, px_, py));
              }
    }
  }
  game::PlaneImage planes() const { return game::planesFromIndices(w, h, px); }
};

}  // namespace

game::PlaneImage gameScreen() {
  constexpr int kDark = 0, kLight = 7, kMid = 8, kPale = 15;
  Indexed s(640, 400, kMid);
  // Perforated metal: a sparse grid of pale dots over the ground.
  for (int y = 20; y < 398; y += 4)
    for (int x = 4 + (y / 4 % 2) * 2; x < 638; x += 4) s.set(x, y, kPale);
  s.fill(0, 0, 639, 15, kDark);  // under the menu bar
  for (int i = 0; i < 2; ++i) s.box(i, 16 + i, 639 - i, 399 - i, kLight);

  // The picture's frame: a ring of ground colour, a solid outline, a dotted one.
  s.fill(24, 20, 399, 395, kDark);
  s.box(25, 21, 398, 394, kPale);
  s.box(26, 22, 397, 393, kLight);
  s.box(28, 24, 395, 391, kPale);
  s.box(30, 26, 393, 389, kLight, 0x0F0F);

  // The status panel (text rows 15 to 23 from column 57) on dark ground.
  s.fill(441, 217, 637, 374, kDark);
  s.box(440, 216, 638, 375, kPale);
  s.box(442, 218, 636, 373, kMid);

  // The name of the game above the panel: an emblem of sliding tiles and the lettering.
  const int px0 = 408, py0 = 26, px1 = 633, py1 = 206;
  s.fill(px0, py0, px1, py1, kDark);
  s.box(px0 - 1, py0 - 1, px1 + 1, py1 + 1, kPale);
  s.box(px0 + 2, py0 + 2, px1 - 2, py1 - 2, kMid, 0xCCCC);
  const int tile = 22, gap = 2, grid = 4 * tile + 3 * gap;
  const int ex = (px0 + px1 - grid) / 2, ey = py0 + 14;
  const int ccx = ex + grid / 2, ccy = ey + grid / 2;
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      if (tx == 3 && ty == 3) continue;  // the empty place of a sliding puzzle
      int x0 = ex + tx * (tile + gap), y0 = ey + ty * (tile + gap);
      for (int y = y0; y < y0 + tile; ++y)
        for (int x = x0; x < x0 + tile; ++x) {
          int dx = x - ccx, dy = y - ccy, d2 = dx * dx + dy * dy;
          // A picture across the tiles: a sun in rings.
          int c = d2 < 18 * 18 ? kPale : (d2 < 34 * 34 && int(std::sqrt(float(d2))) / 4 % 2 ? kLight : kMid);
          s.set(x, y, c);
        }
      for (int k = 0; k < tile; ++k) {
        s.set(x0 + k, y0, kLight);
        s.set(x0, y0 + k, kLight);
        s.set(x0 + k, y0 + tile - 1, kDark);
        s.set(x0 + tile - 1, y0 + k, kDark);
      }
    }
  const char* name = "TESSERIX";
  const int scale = 4, tw = textWidth(name, scale), lx = (px0 + px1 + 1 - tw) / 2, ly = ey + grid + 14;
  s.text(lx + 2, ly + 2, name, scale, [](int, int, int) { return kMid; });
  s.text(lx, ly, name, scale, [&](int, int, int y) { return y < ly + 2 * scale ? kLight : kPale; });
  const char* sub = "PICTURE PUZZLE";
  s.text((px0 + px1 + 1 - textWidth(sub, 1)) / 2, ly + 7 * scale + 8, sub, 1, [](int, int, int) { return kLight; });
  return s.planes();
}

game::PlaneImage titlePicture() {
  constexpr int kAccent = 4, kWhite = 7;
  static constexpr int kCycle[5] = {1, 2, 3, 5, 6};
  Indexed t(240, 100, 0);
  // A border of small diamonds that walk through the cycled colours.
  auto diamond = [&](int cx, int cy, int r, int c) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (std::abs(dx) + std::abs(dy) <= r) t.set(cx + dx, cy + dy, c);
  };
  int k = 0;
  for (int x = 6; x <= 234; x += 8) diamond(x, 4, 3, kCycle[k++ % 5]);
  for (int y = 12; y <= 88; y += 8) diamond(234, y, 3, kCycle[k++ % 5]);
  for (int x = 234; x >= 6; x -= 8) diamond(x, 95, 3, kCycle[k++ % 5]);
  for (int y = 88; y >= 12; y -= 8) diamond(6, y, 3, kCycle[k++ % 5]);
  for (auto [cx, cy] : {std::pair{6, 4}, {234, 4}, {234, 95}, {6, 95}}) diamond(cx, cy, 3, kAccent);

  // The name in diagonal bands of the cycled colours, outlined in white.
  const char* name = "TESSERIX";
  const int scale = 4, tw = textWidth(name, scale), lx = (240 - tw) / 2, ly = 18;
  Indexed mask(240, 100, 0);
  mask.text(lx, ly, name, scale, [](int, int, int) { return 1; });
  for (int y = 1; y < 99; ++y)
    for (int x = 1; x < 239; ++x)
      if (!mask.get(x, y) && (mask.get(x - 1, y) || mask.get(x + 1, y) || mask.get(x, y - 1) || mask.get(x, y + 1)))
        t.set(x, y, kWhite);
  t.text(lx, ly, name, scale, [](int, int x, int y) { return kCycle[((x + y) / 5) % 5]; });

  // A steady rule with a jewel under the name, and the subtitle.
  t.fill(lx, ly + 7 * scale + 6, lx + tw - 1, ly + 7 * scale + 7, kAccent);
  diamond(120, ly + 7 * scale + 6, 4, kAccent);
  diamond(120, ly + 7 * scale + 6, 2, kWhite);
  const char* sub = "PICTURE PUZZLE";
  t.text((240 - textWidth(sub, 2)) / 2, 68, sub, 2, [](int i, int, int) { return kCycle[i % 5]; });
  return t.planes();
}

}  // namespace tx::tools::gen

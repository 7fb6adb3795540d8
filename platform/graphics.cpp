#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::Display;
using machine::cost::kGfxCall;
using machine::cost::kGfxPer1000Pixels;

namespace {

constexpr int W = Display::kWidth, H = Display::kHeight;

// The four planes of the access page with the colour being drawn: a mask of pixels goes
// into every plane at once, set where the colour has the plane's bit, cleared elsewhere.
struct Pen {
  Pen(Display& d, int colour) {
    for (int p = 0; p < 4; ++p) {
      plane[p] = d.accessPlane(p);
      fill[p] = (colour >> p & 1) ? 0xFF : 0x00;
    }
  }
  void put(size_t at, uint8_t mask) const {
    for (int p = 0; p < 4; ++p) {
      uint8_t& b = plane[p][at];
      b = uint8_t((b & ~mask) | (fill[p] & mask));
    }
  }
  uint8_t* plane[4];
  uint8_t fill[4];
};

size_t byteAt(int x, int y) { return size_t(y) * Display::kStride + size_t(x >> 3); }
uint8_t bitOf(int x) { return uint8_t(0x80 >> (x & 7)); }

// Whether the style draws the n-th pixel of a line (its bits from the most significant on).
bool styleBit(uint16_t style, long n) { return style >> (15 - (n & 15)) & 1; }

// Bresenham from the first point to the second, both included; the style's bits are
// used from the most significant one on, one per pixel visited. Returns the pixels.
// Pixels off the screen are visited too, so the style keeps its phase; a line along a
// row or a column is clipped once instead of pixel by pixel.
long styledLine(Display& d, int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const long n = long(std::max(dx, dy)) + 1;
  if (style == 0) return n;
  const Pen pen(d, colour);
  if (dy == 0) {
    // Along a row: pixel x is the line's |x - x1|-th, masks go a byte at a time.
    if (y1 < 0 || y1 >= H) return n;
    const int from = std::max(std::min(x1, x2), 0), to = std::min(std::max(x1, x2), W - 1);
    for (int bx = from >> 3; bx <= to >> 3 && from <= to; ++bx) {
      const int a = std::max(from, 8 * bx), b = std::min(to, 8 * bx + 7);
      uint8_t mask = 0;
      if (style == 0xFFFF) {
        mask = uint8_t((0xFF >> (a & 7)) & (0xFF << (7 - (b & 7))));
      } else {
        for (int x = a; x <= b; ++x)
          if (styleBit(style, sx > 0 ? x - x1 : x1 - x)) mask |= bitOf(x);
      }
      if (mask) pen.put(byteAt(8 * bx, y1), mask);
    }
    return n;
  }
  if (dx == 0) {
    // Along a column.
    if (x1 < 0 || x1 >= W) return n;
    const int from = std::max(std::min(y1, y2), 0), to = std::min(std::max(y1, y2), H - 1);
    const uint8_t bit = bitOf(x1);
    if (style == 0xFFFF) {
      for (int p = 0; p < 4; ++p) {
        uint8_t* at = pen.plane[p] + byteAt(x1, 0);
        if (pen.fill[p])
          for (int y = from; y <= to; ++y) at[y * Display::kStride] |= bit;
        else
          for (int y = from; y <= to; ++y) at[y * Display::kStride] &= uint8_t(~bit);
      }
    } else {
      for (int y = from; y <= to; ++y)
        if (styleBit(style, sy > 0 ? y - y1 : y1 - y)) pen.put(byteAt(x1, y), bit);
    }
    return n;
  }
  auto plot = [&](int x, int y, long i) {
    if (x >= 0 && x < W && y >= 0 && y < H && styleBit(style, i)) pen.put(byteAt(x, y), bitOf(x));
  };
  int x = x1, y = y1;
  if (dx >= dy) {
    int e = dx / 2;
    for (int i = 0; i <= dx; ++i) {
      plot(x, y, i);
      x += sx;
      e -= dy;
      if (e < 0) {
        y += sy;
        e += dx;
      }
    }
  } else {
    int e = dy / 2;
    for (int i = 0; i <= dy; ++i) {
      plot(x, y, i);
      y += sy;
      e -= dx;
      if (e < 0) {
        x += sx;
        e += dy;
      }
    }
  }
  return n;
}

}  // namespace

// Coordinates are 16-bit values as the program holds them; points off the screen are
// clipped, the style keeping its phase along the whole line.
void Platform::GfxLine(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  if (impl_->outOfRange(colour, 0, 15)) return;
  if (impl_->outOfRange(x1, -32768, 32767) || impl_->outOfRange(y1, -32768, 32767) ||
      impl_->outOfRange(x2, -32768, 32767) || impl_->outOfRange(y2, -32768, 32767))
    return;
  long n = styledLine(m_.display, x1, y1, x2, y2, colour, style);
  impl_->spend(kGfxCall + uint64_t(n) * kGfxPer1000Pixels / 1000);
}

// The four edges: top and bottom left to right, left and right top to bottom, each
// starting with the style's first bit.
void Platform::GfxBox(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  if (impl_->outOfRange(colour, 0, 15)) return;
  if (impl_->outOfRange(x1, -32768, 32767) || impl_->outOfRange(y1, -32768, 32767) ||
      impl_->outOfRange(x2, -32768, 32767) || impl_->outOfRange(y2, -32768, 32767))
    return;
  int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  auto& d = m_.display;
  long n = styledLine(d, l, t, r, t, colour, style);
  n += styledLine(d, l, b, r, b, colour, style);
  n += styledLine(d, l, t, l, b, colour, style);
  n += styledLine(d, r, t, r, b, colour, style);
  impl_->spend(kGfxCall + uint64_t(n) * kGfxPer1000Pixels / 1000);
}

void Platform::GfxFill(int x1, int y1, int x2, int y2, int colour) {
  if (impl_->outOfRange(colour, 0, 15)) return;
  int l = std::max(std::min(x1, x2), 0), r = std::min(std::max(x1, x2), W - 1);
  int t = std::max(std::min(y1, y2), 0), b = std::min(std::max(y1, y2), H - 1);
  if (l > r || t > b) {
    impl_->spend(kGfxCall);
    return;
  }
  int lb = l >> 3, rb = r >> 3;
  uint8_t lmask = uint8_t(0xFF >> (l & 7)), rmask = uint8_t(0xFF << (7 - (r & 7)));
  for (int p = 0; p < 4; ++p) {
    uint8_t* plane = m_.display.accessPlane(p);
    bool on = colour >> p & 1;
    for (int y = t; y <= b; ++y) {
      uint8_t* line = plane + size_t(y) * Display::kStride;
      if (lb == rb) {
        const uint8_t mask = lmask & rmask;
        line[lb] = on ? uint8_t(line[lb] | mask) : uint8_t(line[lb] & ~mask);
        continue;
      }
      line[lb] = on ? uint8_t(line[lb] | lmask) : uint8_t(line[lb] & ~lmask);
      std::memset(line + lb + 1, on ? 0xFF : 0x00, size_t(rb - lb - 1));
      line[rb] = on ? uint8_t(line[rb] | rmask) : uint8_t(line[rb] & ~rmask);
    }
  }
  impl_->spend(kGfxCall + uint64_t(r - l + 1) * uint64_t(b - t + 1) * kGfxPer1000Pixels / 1000);
}

int Platform::GfxPoint(int x, int y) const {
  impl_->spend(machine::cost::kStatement);
  if (x < 0 || x >= W || y < 0 || y >= H) return -1;
  size_t at = size_t(y) * Display::kStride + size_t(x >> 3);
  int c = 0;
  for (int p = 0; p < 4; ++p) c |= (m_.display.plane(m_.display.accessPage, p)[at] >> (7 - (x & 7)) & 1) << p;
  return c;
}

}  // namespace tx::platform

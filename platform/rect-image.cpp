#include <algorithm>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::Display;
using machine::cost::kGfxCall;
using machine::cost::kGfxPer1000Pixels;

namespace {

constexpr int W = Display::kWidth, H = Display::kHeight;

int floorDiv8(int i) { return i >= 0 ? i / 8 : -((-i + 7) / 8); }

// Eight pixels of a line of n bytes starting at pixel 8 * k + sh (0 <= sh < 8; bit 7
// is the first); pixels outside the line read as 0.
uint8_t bitsAt(const uint8_t* line, int n, int k, int sh) {
  unsigned hi = (k >= 0 && k < n) ? line[k] : 0;
  if (sh == 0) return uint8_t(hi);
  unsigned lo = (k + 1 >= 0 && k + 1 < n) ? line[k + 1] : 0;
  return uint8_t(((hi << 8 | lo) << sh) >> 8);
}

// One line of an image put onto a line of the screen, bytes bx0..bx1 of it; the image's
// byte k + koff (shifted by sh) lands on byte k.
template <int Action>
void putLine(uint8_t* line, const uint8_t* src, int bpl, int bx0, int bx1, uint8_t m0, uint8_t m1, int koff, int sh) {
  for (int bx = bx0; bx <= bx1; ++bx) {
    uint8_t m = 0xFF;
    if (bx == bx0) m &= m0;
    if (bx == bx1) m &= m1;
    uint8_t s = bitsAt(src, bpl, bx + koff, sh);
    uint8_t& d = line[bx];
    if constexpr (Action == 0) d = uint8_t(d | (s & m));
    if constexpr (Action == 1) d = uint8_t(d & (s | ~m));
    if constexpr (Action == 2) d = uint8_t((d & ~m) | (~s & m));
    if constexpr (Action == 3) d = uint8_t((d & ~m) | (s & m));
    if constexpr (Action == 4) d = uint8_t(d ^ (s & m));
  }
}

// The bits of one byte whose pixels lie in [from, to], pixel 8*bx being bit 7.
uint8_t spanMask(int bx, int from, int to) {
  int a = std::max(from - 8 * bx, 0), b = std::min(to - 8 * bx, 7);
  if (a > b) return 0;
  return uint8_t((0xFF >> a) & (0xFF << (7 - b)));
}

}  // namespace

void Platform::GfxSave(int x1, int y1, int x2, int y2, WordArray& image) {
  if (impl_->outOfRange(x1, -32768, 32767) || impl_->outOfRange(y1, -32768, 32767) ||
      impl_->outOfRange(x2, -32768, 32767) || impl_->outOfRange(y2, -32768, 32767))
    return;
  int l = std::min(x1, x2), t = std::min(y1, y2);
  int w = std::max(x1, x2) - l + 1, h = std::max(y1, y2) - t + 1;
  if (w > 0x7FFF || h > 0x7FFF || image.size() < size_t(GraphicsSaveWords(w, h))) {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  impl_->spend(kGfxCall + uint64_t(w) * uint64_t(h) * kGfxPer1000Pixels / 1000);
  int bpl = (w + 7) / 8;
  uint8_t last = uint8_t(0xFF << (bpl * 8 - w));
  image[0] = int16_t(w);
  image[1] = int16_t(h);
  uint8_t* out = image.bytes().data() + 4;
  const int lk = floorDiv8(l), lsh = l - 8 * lk;
  for (int y = t; y < t + h; ++y) {
    for (int p = 0; p < 4; ++p) {
      // Lines off the screen save as colour 0, as do pixels left or right of it.
      const uint8_t* line = m_.display.accessPlane(p) + size_t(std::clamp(y, 0, H - 1)) * Display::kStride;
      bool onScreen = y >= 0 && y < H;
      for (int k = 0; k < bpl; ++k) *out++ = onScreen ? bitsAt(line, Display::kStride, lk + k, lsh) : 0;
      out[-1] &= last;
    }
  }
}

void Platform::GfxPut(int x, int y, const WordArray& image, int action) {
  if (impl_->outOfRange(action, 0, 4)) return;
  if (impl_->outOfRange(x, -32768, 32767) || impl_->outOfRange(y, -32768, 32767)) return;
  int w = image.size() >= 2 ? image[0] : 0, h = image.size() >= 2 ? image[1] : 0;
  if (w <= 0 || h <= 0 || image.size() < size_t(GraphicsSaveWords(w, h))) {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  impl_->spend(kGfxCall + uint64_t(w) * uint64_t(h) * kGfxPer1000Pixels / 1000);
  int bpl = (w + 7) / 8;
  // The image's pixels that land on the screen.
  int from = std::max(x, 0), to = std::min(x + w - 1, W - 1);
  if (from > to) return;
  const uint8_t* data = image.bytes().data() + 4;
  const int bx0 = from >> 3, bx1 = to >> 3;
  const uint8_t m0 = spanMask(bx0, from, to), m1 = spanMask(bx1, from, to);
  // Screen byte bx takes the image's pixels from 8 * bx - x on.
  const int koff = floorDiv8(-x), sh = -x - 8 * koff;
  for (int row = 0; row < h; ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= H) continue;
    for (int p = 0; p < 4; ++p) {
      const uint8_t* src = data + (size_t(row) * 4 + size_t(p)) * size_t(bpl);
      uint8_t* line = m_.display.accessPlane(p) + size_t(sy) * Display::kStride;
      switch (action) {
        case 0: putLine<0>(line, src, bpl, bx0, bx1, m0, m1, koff, sh); break;
        case 1: putLine<1>(line, src, bpl, bx0, bx1, m0, m1, koff, sh); break;
        case 2: putLine<2>(line, src, bpl, bx0, bx1, m0, m1, koff, sh); break;
        case 3: putLine<3>(line, src, bpl, bx0, bx1, m0, m1, koff, sh); break;
        case 4: putLine<4>(line, src, bpl, bx0, bx1, m0, m1, koff, sh); break;
      }
    }
  }
}

}  // namespace tx::platform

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

// Eight pixels of a line of bits starting at pixel i (bit 7 = pixel i); pixels outside
// the line's n bytes read as 0.
uint8_t bitsAt(const uint8_t* line, int n, int i) {
  int k = floorDiv8(i), s = i - 8 * k;
  unsigned hi = (k >= 0 && k < n) ? line[k] : 0;
  unsigned lo = (k + 1 >= 0 && k + 1 < n) ? line[k + 1] : 0;
  return uint8_t(((hi << 8 | lo) << s) >> 8);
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
  for (int y = t; y < t + h; ++y) {
    for (int p = 0; p < 4; ++p) {
      // Lines off the screen save as colour 0, as do pixels left or right of it.
      const uint8_t* line = m_.display.accessPlane(p) + size_t(std::clamp(y, 0, H - 1)) * Display::kStride;
      bool onScreen = y >= 0 && y < H;
      for (int k = 0; k < bpl; ++k) *out++ = onScreen ? bitsAt(line, Display::kStride, l + 8 * k) : 0;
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
  for (int row = 0; row < h; ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= H) continue;
    for (int p = 0; p < 4; ++p) {
      const uint8_t* src = data + (size_t(row) * 4 + size_t(p)) * size_t(bpl);
      uint8_t* line = m_.display.accessPlane(p) + size_t(sy) * Display::kStride;
      for (int bx = from >> 3; bx <= to >> 3; ++bx) {
        uint8_t m = spanMask(bx, from, to);
        uint8_t s = bitsAt(src, bpl, 8 * bx - x);
        uint8_t& d = line[bx];
        switch (action) {
          case 0: d = uint8_t(d | (s & m)); break;
          case 1: d = uint8_t(d & (s | ~m)); break;
          case 2: d = uint8_t((d & ~m) | (~s & m)); break;
          case 3: d = uint8_t((d & ~m) | (s & m)); break;
          case 4: d = uint8_t(d ^ (s & m)); break;
        }
      }
    }
  }
}

}  // namespace tx::platform

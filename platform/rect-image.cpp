#include <algorithm>
#include <bit>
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

int floorDiv8(int i) { return i >= 0 ? i / 8 : -((-i + 7) / 8); }

// Eight pixels of a line of n bytes starting at pixel 8 * k + sh (0 <= sh < 8; bit 7
// is the first); pixels outside the line read as 0.
uint8_t bitsAt(const uint8_t* line, int n, int k, int sh) {
  unsigned hi = (k >= 0 && k < n) ? line[k] : 0;
  if (sh == 0) return uint8_t(hi);
  unsigned lo = (k + 1 >= 0 && k + 1 < n) ? line[k + 1] : 0;
  return uint8_t(((hi << 8 | lo) << sh) >> 8);
}

// The eight pixels from bit sh of byte k on, for k and k + 1 inside the line.
uint8_t bitsInside(const uint8_t* line, int k, int sh) {
  return sh == 0 ? line[k] : uint8_t((unsigned(line[k]) << 8 | line[k + 1]) >> (8 - sh));
}

// Eight bytes of a line as they lie in memory, and back.
uint64_t load8(const uint8_t* at) {
  uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}
void store8(uint8_t* at, uint64_t v) { std::memcpy(at, &v, 8); }

// bitsInside for the eight bytes from k on at once (bytes k .. k + 8 inside the line,
// 0 < sh < 8), in memory order.
uint64_t bitsInside8(const uint8_t* line, int k, int sh) {
  uint64_t v = load8(line + k);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  v = v << sh | uint64_t(line[k + 8] >> (8 - sh));
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The put actions on a byte or on eight of them.
template <int Action, typename T>
T combine(T d, T s, T m) {
  if constexpr (Action == 0) return T(d | (s & m));
  if constexpr (Action == 1) return T(d & (s | T(~m)));
  if constexpr (Action == 2) return T((d & T(~m)) | (T(~s) & m));
  if constexpr (Action == 3) return T((d & T(~m)) | (s & m));
  return T(d ^ (s & m));
}

// An end byte of the screen span when the image lands shifted: the image's bytes k and
// k + 1 it takes pixels from, and which of them lie inside the image's line (the same
// on every line).
struct EndByte {
  EndByte(int bpl, int k) : k(k), hi(k >= 0 && k < bpl), lo(k + 1 >= 0 && k + 1 < bpl) {}
  uint8_t bits(const uint8_t* src, int sh) const {
    const unsigned h = hi ? src[k] : 0u, l = lo ? src[k + 1] : 0u;
    return uint8_t(((h << 8 | l) << sh) >> 8);
  }
  int k;
  bool hi, lo;
};

// One line of an image put onto a line of the screen, bytes bx0..bx1 of it; the image's
// byte k + koff (shifted by sh) lands on byte k. Unshifted, every byte of the span comes
// from inside the image's line; shifted, only the end bytes can take pixels from
// outside it.
template <int Action, bool Shifted>
void putLine(uint8_t* __restrict line, const uint8_t* __restrict src, int bx0, int bx1, EndByte e0, EndByte e1,
             uint8_t m0, uint8_t m1, int koff, int sh) {
  auto end = [&](const EndByte& e) { return Shifted ? e.bits(src, sh) : src[e.k]; };
  if (bx0 == bx1) {
    line[bx0] = combine<Action>(line[bx0], end(e0), uint8_t(m0 & m1));
    return;
  }
  line[bx0] = combine<Action>(line[bx0], end(e0), m0);
  int bx = bx0 + 1;
  for (; bx + 8 <= bx1; bx += 8) {
    const uint64_t s8 = Shifted ? bitsInside8(src, bx + koff, sh) : load8(src + bx + koff);
    store8(line + bx, combine<Action>(load8(line + bx), s8, ~uint64_t(0)));
  }
  for (; bx < bx1; ++bx)
    line[bx] = combine<Action>(line[bx], Shifted ? bitsInside(src, bx + koff, sh) : src[bx + koff], uint8_t(0xFF));
  line[bx1] = combine<Action>(line[bx1], end(e1), m1);
}

template <int Action, bool Shifted>
void putRows(Display& d, const uint8_t* data, int bpl, int y, int h, int bx0, int bx1, uint8_t m0, uint8_t m1,
             int koff, int sh) {
  uint8_t* planes[4];
  for (int p = 0; p < 4; ++p) planes[p] = d.accessPlane(p);
  const EndByte e0(bpl, bx0 + koff), e1(bpl, bx1 + koff);
  const int first = std::max(0, -y), last = std::min(h, H - y);
  for (int row = first; row < last; ++row)
    for (int p = 0; p < 4; ++p)
      putLine<Action, Shifted>(planes[p] + size_t(y + row) * Display::kStride,
                               data + (size_t(row) * 4 + size_t(p)) * size_t(bpl), bx0, bx1, e0, e1, m0, m1, koff, sh);
}

template <int Action>
void putRows(Display& d, const uint8_t* data, int bpl, int y, int h, int bx0, int bx1, uint8_t m0, uint8_t m1,
             int koff, int sh) {
  if (sh == 0)
    putRows<Action, false>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh);
  else
    putRows<Action, true>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh);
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
  // Bytes [a, b) of an image line come from inside the screen's line; only those
  // before and after them need the edge test.
  const int inHi = std::min(bpl - 1, Display::kStride - 1 - lk - (lsh ? 1 : 0));
  const int a = std::min(std::max(0, -lk), bpl), b = std::max(a, inHi + 1);
  const Display& d = m_.display;
  const uint8_t* planes[4];
  for (int p = 0; p < 4; ++p) planes[p] = d.plane(d.accessPage, p);
  for (int y = t; y < t + h; ++y) {
    for (int p = 0; p < 4; ++p) {
      // Lines off the screen save as colour 0, as do pixels left or right of it.
      if (y < 0 || y >= H) {
        out = std::fill_n(out, bpl, uint8_t(0));
        continue;
      }
      const uint8_t* line = planes[p] + size_t(y) * Display::kStride;
      for (int k = 0; k < a; ++k) *out++ = bitsAt(line, Display::kStride, lk + k, lsh);
      if (lsh == 0) {
        // Eight bytes a move, as lines are short.
        int k = a;
        for (; k + 8 <= b; k += 8, out += 8) store8(out, load8(line + lk + k));
        for (; k < b; ++k) *out++ = line[lk + k];
      } else {
        int k = a;
        for (; k + 8 <= b; k += 8, out += 8) store8(out, bitsInside8(line, lk + k, lsh));
        for (; k < b; ++k) *out++ = bitsInside(line, lk + k, lsh);
      }
      for (int k = b; k < bpl; ++k) *out++ = bitsAt(line, Display::kStride, lk + k, lsh);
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
  auto& d = m_.display;
  switch (action) {
    case 0: putRows<0>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh); break;
    case 1: putRows<1>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh); break;
    case 2: putRows<2>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh); break;
    case 3: putRows<3>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh); break;
    case 4: putRows<4>(d, data, bpl, y, h, bx0, bx1, m0, m1, koff, sh); break;
  }
}

}  // namespace tx::platform

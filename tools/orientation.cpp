// Which way up a photo is, and what the picture needs of its decoder.
#include <algorithm>

#include "tools/image-decoders.h"

namespace tx::tools {

int exifOrientation(std::span<const uint8_t> t) {
  if (t.size() < 8) return 1;
  const bool little = t[0] == 'I' && t[1] == 'I';
  if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
  auto u16 = [&](size_t at) -> uint32_t {
    return little ? uint32_t(t[at]) | uint32_t(t[at + 1]) << 8 : uint32_t(t[at]) << 8 | uint32_t(t[at + 1]);
  };
  auto u32 = [&](size_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
  if (u16(2) != 42) return 1;
  const uint64_t ifd = u32(4);
  if (ifd + 2 > t.size()) return 1;
  const uint32_t entries = u16(size_t(ifd));
  for (uint32_t i = 0; i < entries; ++i) {
    const uint64_t at = ifd + 2 + uint64_t(i) * 12;
    if (at + 12 > t.size()) return 1;
    // Orientation: one SHORT, held in the entry itself.
    if (u16(size_t(at)) == 0x0112 && u16(size_t(at) + 2) == 3 && u32(size_t(at) + 4) == 1) {
      const uint32_t v = u16(size_t(at) + 8);
      return v >= 1 && v <= 8 ? int(v) : 1;
    }
  }
  return 1;
}

RgbImage applyOrientation(RgbImage in, int orientation) {
  if (orientation < 2 || orientation > 8 || in.rgb.empty()) return in;
  const bool turned = orientation >= 5;
  const int w = turned ? in.height : in.width, h = turned ? in.width : in.height;
  const int iw = in.width, ih = in.height;
  RgbImage out = RgbImage::blank(w, h);
  out.fullWidth = turned ? in.fullHeight : in.fullWidth;
  out.fullHeight = turned ? in.fullWidth : in.fullHeight;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The stored pixel that shows at (x, y).
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = iw - 1 - x; break;                   // mirrored left to right
        case 3: sx = iw - 1 - x, sy = ih - 1 - y; break;  // upside down
        case 4: sy = ih - 1 - y; break;                   // mirrored top to bottom
        case 5: sx = y, sy = x; break;                    // mirrored along the diagonal
        case 6: sx = y, sy = ih - 1 - x; break;           // to be turned a quarter clockwise
        case 7: sx = iw - 1 - y, sy = ih - 1 - x; break;  // mirrored along the other diagonal
        default: sx = iw - 1 - y, sy = x; break;          // 8: a quarter anticlockwise
      }
      std::copy_n(in.at(sx, sy), 3, out.at(x, y));
    }
  return out;
}

double DecodeGoal::leastScale(uint64_t w, uint64_t h, int orientation) const {
  if (outW <= 0 || outH <= 0 || w == 0 || h == 0) return 1;
  if (orientation >= 5) std::swap(w, h);
  // The block the result is cut from, in the picture as shown.
  double bw, bh;
  if (cropWidth > 0) {
    bw = cropWidth, bh = double(cropWidth) * outH / outW;
  } else if (double(w) * outH > double(h) * outW) {
    bh = double(h), bw = bh * outW / outH;
  } else {
    bw = double(w), bh = bw * outH / outW;
  }
  return std::min(1.0, std::max(outW / bw, outH / bh));
}

}  // namespace tx::tools

// Uncompressed Windows and OS/2 bitmaps: 1, 4 and 8 bits through a palette, 16 and 32
// bits through bit masks, 24 bits. Every field is checked against the file's length
// before it is used, and the pixel rows must lie whole inside the file before the
// picture is made.
#include <array>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

uint32_t le16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t le32(std::span<const uint8_t> b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// One colour component held by a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  static Channel of(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    c.max = mask >> c.shift;
    return c;
  }
  uint8_t from(uint32_t px) const { return max ? uint8_t(uint64_t((px & mask) >> shift) * 255 / max) : 0; }
};

bool fail(std::string& why, const char* what) {
  why = std::string("not a readable BMP (") + what + ")";
  return false;
}

}  // namespace

bool decodeBmp(std::span<const uint8_t> b, const DecodeGoal& goal, Decoded& decoded, std::string& why) {
  decoded = {};
  const uint64_t maxPixels = goal.maxPixels;
  RgbImage& out = decoded.image;
  constexpr size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return fail(why, "too short");
  const uint64_t dataAt = le32(b, 10);
  const uint32_t headerSize = le32(b, 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return fail(why, "an unknown header");
  if (b.size() < kFileHeader + headerSize) return fail(why, "the header is cut short");
  const bool core = headerSize == 12;
  int64_t width, height;
  uint32_t planes, bits, compression = 0, colours = 0;
  if (core) {
    width = le16(b, 18), height = le16(b, 20), planes = le16(b, 22), bits = le16(b, 24);
  } else {
    width = int32_t(le32(b, 18)), height = int32_t(le32(b, 22)), planes = le16(b, 26), bits = le16(b, 28);
    compression = le32(b, 30), colours = le32(b, 46);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width < 1 || height < 1) return fail(why, "a bad picture size");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail(why, "an unknown number of bits a pixel");
  // 0: plain; 3: plain with bit masks (16 and 32 bits). The run-length and embedded
  // JPEG or PNG kinds are not read.
  if (compression == 1 || compression == 2 || compression == 4 || compression == 5) {
    why = "a compressed BMP, which is not read: save it uncompressed or as PNG";
    return false;
  }
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return fail(why, "an unknown compression");
  if (uint64_t(width) * uint64_t(height) > maxPixels) {
    why = tooLargeReason(uint64_t(width), uint64_t(height), maxPixels);
    return false;
  }

  Channel red, green, blue, alpha;
  if (bits == 16 || bits == 32) {
    uint32_t m[4] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0xFF00u, bits == 16 ? 0x001Fu : 0xFFu, 0};
    if (compression == 3) {
      // The masks follow a 40-byte header and are part of the longer ones.
      if (b.size() < kFileHeader + 40 + 12) return fail(why, "the bit masks are cut short");
      for (int i = 0; i < 3; ++i) m[i] = le32(b, kFileHeader + 40 + size_t(4 * i));
      if (headerSize >= 56) m[3] = le32(b, kFileHeader + 52);
    }
    red = Channel::of(m[0]), green = Channel::of(m[1]), blue = Channel::of(m[2]), alpha = Channel::of(m[3]);
  }

  std::array<std::array<uint8_t, 3>, 256> palette{};
  if (bits <= 8) {
    const size_t entryBytes = core ? 3 : 4;
    const size_t paletteAt = kFileHeader + headerSize + (compression == 3 ? 12 : 0);
    size_t count = colours ? colours : size_t(1) << bits;
    if (count > (size_t(1) << bits)) count = size_t(1) << bits;
    if (paletteAt + count * entryBytes > b.size()) return fail(why, "the palette is cut short");
    for (size_t i = 0; i < count; ++i) {
      const size_t at = paletteAt + i * entryBytes;
      palette[i] = {b[at + 2], b[at + 1], b[at]};
    }
  }

  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  if (dataAt > b.size() || stride * uint64_t(height) > b.size() - dataAt) return fail(why, "the pixel rows are cut short");

  out = RgbImage::blank(int(width), int(height));
  decoded.storedWidth = uint64_t(width), decoded.storedHeight = uint64_t(height);
  bool anyAlpha = false;
  std::vector<uint8_t> alphaOf;
  if (alpha.mask) alphaOf.resize(size_t(width) * size_t(height));
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = b.data() + dataAt + uint64_t(row) * stride;
    const int64_t y = topDown ? row : height - 1 - row;
    for (int64_t x = 0; x < width; ++x) {
      uint8_t* px = out.at(int(x), int(y));
      if (bits <= 8) {
        const uint64_t bit = uint64_t(x) * bits;
        const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        px[0] = palette[index][0], px[1] = palette[index][1], px[2] = palette[index][2];
      } else if (bits == 24) {
        px[0] = src[3 * x + 2], px[1] = src[3 * x + 1], px[2] = src[3 * x];
      } else {
        const uint32_t v = bits == 16 ? le16({src, size_t(stride)}, size_t(2 * x)) : le32({src, size_t(stride)}, size_t(4 * x));
        px[0] = red.from(v), px[1] = green.from(v), px[2] = blue.from(v);
        if (alpha.mask) {
          const uint8_t a = alpha.from(v);
          alphaOf[size_t(y) * size_t(width) + size_t(x)] = a;
          anyAlpha |= a != 0;
        }
      }
    }
  }
  // Many writers leave the alpha bytes at zero: a picture whose alpha is zero everywhere
  // is taken as opaque. Otherwise it is laid over black.
  if (anyAlpha)
    for (size_t i = 0; i < alphaOf.size(); ++i)
      for (size_t k = 0; k < 3; ++k) out.rgb[3 * i + k] = uint8_t((out.rgb[3 * i + k] * alphaOf[i] + 127) / 255);
  return true;
}

}  // namespace tx::tools

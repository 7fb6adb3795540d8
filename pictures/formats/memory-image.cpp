/*
 * Packs raw bytes and four-plane pictures into little-endian byte layouts and unpacks them again.
 * Both formats share the two word helpers, and both decoders check sizes before reading, but they
 * treat short input differently: a memory image yields the bytes present, a rectangle image is
 * refused.
 */
#include "pictures/formats/memory-image.h"

#include <algorithm>

namespace tx::game {

namespace {
void putWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// The caller must have checked that at + 1 lies inside b.
uint16_t wordAt(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
}  // namespace

std::vector<uint8_t> encodeMemoryImage(uint16_t segment, uint16_t offset, std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(kMemoryImageHeaderBytes + data.size());
  out.push_back(kMemoryImageMark);
  putWord(out, segment);
  putWord(out, offset);
  // The length field has 16 bits, so data beyond 65535 bytes is dropped and the field still
  // matches what follows.
  putWord(out, uint16_t(std::min<size_t>(data.size(), 0xFFFF)));
  out.insert(out.end(), data.begin(), data.begin() + long(std::min<size_t>(data.size(), 0xFFFF)));
  return out;
}

std::optional<MemoryImage> decodeMemoryImage(std::span<const uint8_t> file) {
  if (file.size() < kMemoryImageHeaderBytes || file[0] != kMemoryImageMark) return std::nullopt;
  MemoryImage m;
  m.segment = wordAt(file, 1);
  m.offset = wordAt(file, 3);
  m.length = wordAt(file, 5);
  // A file of 10 bytes whose header claims 100 gives 3 bytes of data, while length stays 100.
  size_t n = std::min<size_t>(m.length, file.size() - kMemoryImageHeaderBytes);
  m.data.assign(file.begin() + long(kMemoryImageHeaderBytes), file.begin() + long(kMemoryImageHeaderBytes + n));
  return m;
}

std::vector<uint8_t> encodeRectImage(const PlaneImage& image) {
  std::vector<uint8_t> out;
  const size_t bpl = size_t(image.bytesPerLine());
  out.reserve(4 + bpl * size_t(image.height) * 4);
  putWord(out, uint16_t(image.width));
  putWord(out, uint16_t(image.height));
  for (int y = 0; y < image.height; ++y)
    for (size_t p = 0; p < 4; ++p) {
      const uint8_t* line = image.plane[p].data() + size_t(y) * bpl;
      out.insert(out.end(), line, line + bpl);
    }
  return out;
}

std::optional<PlaneImage> decodeRectImage(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return std::nullopt;
  int w = wordAt(bytes, 0), h = wordAt(bytes, 2);
  // The sizes are checked against the bytes before anything is made of them: a header
  // of 65535 by 65535 would otherwise ask for gigabytes.
  const size_t bpl = (size_t(w) + 7) / 8;
  // For 9 by 2 pixels bpl is 2, so 4 + 2 * 2 * 4 = 20 bytes are needed; further bytes are ignored.
  if (bytes.size() < 4 + bpl * size_t(h) * 4) return std::nullopt;
  PlaneImage img = PlaneImage::blank(w, h);
  size_t at = 4;
  for (int y = 0; y < h; ++y)
    for (size_t p = 0; p < 4; ++p) {
      std::copy_n(bytes.begin() + long(at), bpl, img.plane[p].begin() + long(size_t(y) * bpl));
      at += bpl;
    }
  return img;
}

}  // namespace tx::game

/*
 * Converts pictures between one colour index per pixel and four bit planes, and copies rectangles
 * from one plane image to another. Images made here start in PlaneImage::blank, which sizes and
 * clears the planes, so later steps can write bytes in place. The block copies move whole bytes
 * and so depend on left edges at multiples of 8, while pixel and setPixel reach single bits. Sizes
 * and alignment are only asserted, so callers must keep to them.
 */
#include "pictures/formats/planes.h"

#include <algorithm>
#include <cassert>

namespace tx::game {

PlaneImage PlaneImage::blank(int width, int height) {
  PlaneImage img;
  img.width = width;
  img.height = height;
  for (auto& p : img.plane) p.assign(size_t(img.bytesPerLine()) * size_t(height), 0);
  return img;
}

// Pixel (10, 2) of a 360-wide image is in byte 2 * 45 + 1 = 91 under mask 0x20; set in planes 0
// and 2 alone, it gives 1 + 4 = 5.
int PlaneImage::pixel(int x, int y) const {
  size_t at = size_t(y) * size_t(bytesPerLine()) + size_t(x / 8);
  uint8_t bit = uint8_t(0x80 >> (x % 8));
  int c = 0;
  for (int p = 0; p < 4; ++p)
    if (plane[size_t(p)][at] & bit) c |= 1 << p;
  return c;
}

void PlaneImage::setPixel(int x, int y, int colour) {
  size_t at = size_t(y) * size_t(bytesPerLine()) + size_t(x / 8);
  uint8_t bit = uint8_t(0x80 >> (x % 8));
  for (int p = 0; p < 4; ++p) {
    uint8_t& b = plane[size_t(p)][at];
    // Clears as well as sets, so no bit of the former colour survives.
    b = (colour >> p & 1) ? uint8_t(b | bit) : uint8_t(b & ~bit);
  }
}

PlaneImage planesFromIndices(int width, int height, std::span<const uint8_t> indices) {
  assert(indices.size() >= size_t(width) * size_t(height));
  // Colour bit p of a pixel goes to bit 8 p: eight pixels shifted in side by side make
  // one byte of each plane at once.
  static constexpr auto kSpread = [] {
    std::array<uint32_t, 16> t{};
    // Colour 5 (bits 0 and 2) becomes 0x00010001.
    for (uint32_t c = 0; c < 16; ++c) t[c] = (c & 1) | (c >> 1 & 1) << 8 | (c >> 2 & 1) << 16 | (c >> 3 & 1) << 24;
    return t;
  }();
  PlaneImage img = PlaneImage::blank(width, height);
  const int bpl = img.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = indices.data() + size_t(y) * size_t(width);
    for (int bx = 0; bx < bpl; ++bx) {
      const int n = std::min(8, width - 8 * bx);
      uint32_t acc = 0;
      // With at most eight pixels, the first one ends at bit 8 p + 7, so no plane's bits run into
      // the next plane's byte.
      for (int i = 0; i < n; ++i) acc = acc << 1 | kSpread[row[8 * bx + i] & 15];
      // For width 10 the second byte has n = 2, and a shift by 6 puts its pixels in bits 7 and 6.
      acc <<= 8 - n;  // a short last byte keeps its pixels at the top
      const size_t at = size_t(y) * size_t(bpl) + size_t(bx);
      for (int p = 0; p < 4; ++p) img.plane[size_t(p)][at] = uint8_t(acc >> (8 * p));
    }
  }
  return img;
}

std::vector<uint8_t> indicesFromPlanes(const PlaneImage& image) {
  std::vector<uint8_t> out(size_t(image.width) * size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out[size_t(y) * size_t(image.width) + size_t(x)] = uint8_t(image.pixel(x, y));
  return out;
}

PlaneImage cropPlanes(const PlaneImage& image, int x, int y, int width, int height) {
  assert(x % 8 == 0);
  // Only the right and bottom edges are trimmed, so x and y must not be negative. The max with 0
  // turns a negative size into an empty image.
  width = std::max(0, std::min(width, image.width - x));
  height = std::max(0, std::min(height, image.height - y));
  PlaneImage out = PlaneImage::blank(width, height);
  const int srcBpl = image.bytesPerLine(), bpl = out.bytesPerLine();
  for (int p = 0; p < 4; ++p)
    for (int line = 0; line < height; ++line) {
      const uint8_t* src = image.plane[size_t(p)].data() + size_t(y + line) * size_t(srcBpl) + size_t(x / 8);
      std::copy(src, src + bpl, out.plane[size_t(p)].data() + size_t(line) * size_t(bpl));
      // The copied last byte may hold source pixels beyond the crop. Width 12 gives mask 0xF0,
      // which keeps four pixels and clears the rest.
      if (width % 8) out.plane[size_t(p)][size_t(line) * size_t(bpl) + size_t(bpl - 1)] &= uint8_t(0xFF00 >> (width % 8));
    }
  return out;
}

PlaneImage pictureAreaOf(const PlaneImage& screen) {
  assert(screen.width == kScreenWidth && screen.height == kScreenHeight);
  PlaneImage out = PlaneImage::blank(kPictureSize, kPictureSize);
  for (int p = 0; p < 4; ++p)
    for (int y = 0; y < kPictureSize; ++y) {
      // Offset 2244 is 28 lines of 80 bytes plus 32 / 8 = 4 bytes.
      const uint8_t* src = screen.plane[size_t(p)].data() + kPictureAreaOffset + size_t(kPlaneBytesPerLine * y);
      std::copy(src, src + kPictureBytesPerLine, out.plane[size_t(p)].data() + size_t(kPictureBytesPerLine * y));
    }
  return out;
}

void placePictureArea(const PlaneImage& picture, PlaneImage& screen) {
  assert(screen.width == kScreenWidth && screen.height == kScreenHeight);
  assert(picture.width == kPictureSize && picture.height == kPictureSize);
  for (int p = 0; p < 4; ++p)
    for (int y = 0; y < kPictureSize; ++y) {
      const uint8_t* src = picture.plane[size_t(p)].data() + size_t(kPictureBytesPerLine * y);
      std::copy(src, src + kPictureBytesPerLine,
                screen.plane[size_t(p)].data() + kPictureAreaOffset + size_t(kPlaneBytesPerLine * y));
    }
}

}  // namespace tx::game

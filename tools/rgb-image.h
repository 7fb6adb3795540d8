#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tx::tools {

// A true-colour picture, 8-bit sRGB, three bytes a pixel, row by row.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // The picture's own size when it was decoded reduced (a large photo read at the scale
  // its use needs): width x height then shows all of a fullWidth x fullHeight picture.
  // 0: not reduced.
  int fullWidth = 0, fullHeight = 0;

  static RgbImage blank(int width, int height) {
    RgbImage img;
    img.width = width, img.height = height;
    img.rgb.assign(size_t(width) * size_t(height) * 3, 0);
    return img;
  }
  int shownWidth() const { return fullWidth ? fullWidth : width; }
  int shownHeight() const { return fullHeight ? fullHeight : height; }
  const uint8_t* at(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
  uint8_t* at(int x, int y) { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

}  // namespace tx::tools

#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tx::tools {

// A true-colour picture, 8-bit sRGB, three bytes a pixel, row by row.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  static RgbImage blank(int width, int height) {
    return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3, 0)};
  }
  const uint8_t* at(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
  uint8_t* at(int x, int y) { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

}  // namespace tx::tools

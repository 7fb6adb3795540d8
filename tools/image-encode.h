#pragma once
#include <cstdint>
#include <vector>

#include "tools/rgb-image.h"

namespace tx::tools {

// Pictures as files, for the importer's tests, fuzz seeds and benchmarks. An empty
// result means the encoder failed.
std::vector<uint8_t> encodePng(const RgbImage& image, bool interlaced = false);
std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality, bool progressive = false);
// 24 bits a pixel, uncompressed, bottom-up.
std::vector<uint8_t> encodeBmp(const RgbImage& image);

}  // namespace tx::tools

#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "tools/rgb-image.h"

namespace tx::tools {

// One decoder a format. Each checks the picture's size against maxPixels from its header
// before it allocates the picture, and reads only inside bytes. On failure out is left
// empty and why says what was wrong.
bool decodePng(std::span<const uint8_t> bytes, uint64_t maxPixels, RgbImage& out, std::string& why);
bool decodeJpeg(std::span<const uint8_t> bytes, uint64_t maxPixels, RgbImage& out, std::string& why);
bool decodeBmp(std::span<const uint8_t> bytes, uint64_t maxPixels, RgbImage& out, std::string& why);

// "the picture is W x H pixels, more than the 64-megapixel limit"
std::string tooLargeReason(uint64_t width, uint64_t height, uint64_t maxPixels);

}  // namespace tx::tools

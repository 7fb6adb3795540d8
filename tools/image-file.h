#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "tools/rgb-image.h"

namespace tx::tools {

// PNG, JPEG, BMP or GIF (its first frame) into true colour; transparency is laid over
// black. Returns false with a reason for a file that is missing or not a readable image.
bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error = nullptr);
bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error = nullptr);

// The block (x, y, w, h) of the image resampled to outW by outH, in linear light with
// the Mitchell filter when shrinking and Catmull-Rom when enlarging.
RgbImage resampleRegion(const RgbImage& image, int x, int y, int w, int h, int outW, int outH);

}  // namespace tx::tools

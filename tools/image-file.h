#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "tools/rgb-image.h"

namespace tx::tools {

// The largest picture read: 64 megapixels (8192 x 8192), about 200 MB as true colour.
// A header that claims more is refused before anything is allocated for its pixels.
inline constexpr uint64_t kMaxImagePixels = uint64_t(64) << 20;
// The largest image file read, so that a read is bounded before it starts.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t(256) << 20;

// PNG, JPEG or uncompressed BMP into true colour; transparency is laid over black.
// Returns false with a reason for anything else, for a damaged file, and for a picture
// of more than maxPixels.
bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error = nullptr,
                 uint64_t maxPixels = kMaxImagePixels);
// Reads a regular file of at most kMaxImageFileBytes (a folder, a device or a FIFO is
// refused before anything is read) and decodes it.
bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error = nullptr);

// The block (x, y, w, h) of the image resampled to outW by outH, in linear light with
// the Mitchell filter when shrinking and Catmull-Rom when enlarging.
RgbImage resampleRegion(const RgbImage& image, int x, int y, int w, int h, int outW, int outH);

}  // namespace tx::tools

#pragma once
#include <cstdint>
#include <vector>

#include "tools/rgb-image.h"

namespace tx::tools {

// Pictures as files, for the importer's tests, fuzz seeds and benchmarks. An empty
// result means the encoder failed. `orientation` is EXIF's (1..8), written into the file
// where it is not 1; the pixels are stored as given.
std::vector<uint8_t> encodePng(const RgbImage& image, bool interlaced = false, int orientation = 1);

struct JpegOptions {
  int quality = 90;
  bool progressive = false;
  int orientation = 1;
  // kCmyk: inks as they are, no Adobe marker; kAdobeCmyk and kAdobeYcck: inverted inks
  // with Adobe's marker, as Photoshop writes them.
  enum class Ink { kRgb, kCmyk, kAdobeCmyk, kAdobeYcck } ink = Ink::kRgb;
};
std::vector<uint8_t> encodeJpeg(const RgbImage& image, const JpegOptions& options);
std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality, bool progressive = false);
// 24 bits a pixel, uncompressed, bottom-up.
std::vector<uint8_t> encodeBmp(const RgbImage& image);
// Lossy at quality, or lossless with quality < 0.
std::vector<uint8_t> encodeWebp(const RgbImage& image, int quality, int orientation = 1);
// The frames (one size), each with a palette of the 3-3-2 bit colours, interlaced or not.
std::vector<uint8_t> encodeGif(const std::vector<RgbImage>& frames, bool interlaced = false);
// Uncompressed or LZW, 8 bits a sample, with the orientation tag.
std::vector<uint8_t> encodeTiff(const RgbImage& image, int orientation = 1, bool lzw = false);
// HEIC (HEVC) or AVIF (AV1) through libheif's encoders; empty when it has none.
std::vector<uint8_t> encodeHeif(const RgbImage& image, bool avif, int quality, int orientation = 1);

// An EXIF block holding the orientation, with "Exif\0\0" before it if withHeader.
std::vector<uint8_t> exifWithOrientation(int orientation, bool withHeader);

}  // namespace tx::tools

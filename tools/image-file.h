#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "tools/rgb-image.h"

namespace tx::tools {

// The largest picture decoded: 64 megapixels (8192 x 8192), about 200 MB as true colour.
// What a decoder would make beyond it is refused before anything is allocated for its
// pixels; a larger photo is read when it can be decoded reduced within it.
inline constexpr uint64_t kMaxImagePixels = uint64_t(64) << 20;
// The largest image file read, so that a read is bounded before it starts.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t(256) << 20;

// What a picture is decoded for. A decoder that can reduce as it decodes (JPEG's scaled
// DCT, WebP's scaler) reads a large picture at the smallest scale that still gives the
// block the result is cut from at least outW x outH pixels; maxPixels bounds what is
// decoded, whatever size the file claims.
struct DecodeGoal {
  uint64_t maxPixels = kMaxImagePixels;
  int outW = 0, outH = 0;  // 0: the picture at its own size
  int cropWidth = 0;       // the cut's width in the picture as shown; 0: the largest centred block

  // The least fraction of its own size that a stored w x h picture with the EXIF
  // orientation may be decoded at: 1 when it may not be reduced.
  double leastScale(uint64_t w, uint64_t h, int orientation) const;
};

// The formats read, as --help and the messages name them.
inline constexpr const char* kFormatsRead = "PNG, JPEG (also CMYK), BMP, GIF, WebP, HEIC, AVIF and TIFF";

// A picture file into true colour, upright as its EXIF orientation asks; transparency is
// laid over black, a GIF gives its first frame. Returns false with a reason for anything
// else (naming the format, and how to convert it, when it is a known one), for a damaged
// file, and for a picture that would decode to more than goal.maxPixels.
bool decodeImage(std::span<const uint8_t> bytes, const DecodeGoal& goal, RgbImage& out, std::string* error = nullptr);
// At the picture's own size.
bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error = nullptr,
                 uint64_t maxPixels = kMaxImagePixels);
// Reads a regular file of at most kMaxImageFileBytes (a folder, a device or a FIFO is
// refused before anything is read) and decodes it.
bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error = nullptr,
                   const DecodeGoal& goal = {});

// The block (x, y, w, h) of the image resampled to outW by outH, in linear light with
// the Mitchell filter when shrinking and Catmull-Rom when enlarging.
RgbImage resampleRegion(const RgbImage& image, int x, int y, int w, int h, int outW, int outH);

// The versions of the libraries that decode, for --version.
std::string decoderVersions();

}  // namespace tx::tools

#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "tools/image-file.h"
#include "tools/rgb-image.h"

namespace tx::tools {

// A format decoder's result: the pixels as stored (perhaps reduced), the stored size, and
// the orientation the file asks for (EXIF's 1..8; 1 when it has none or has applied it).
struct Decoded {
  RgbImage image;
  uint64_t storedWidth = 0, storedHeight = 0;
  int orientation = 1;
};

// One decoder a format. Each checks what it will decode against goal.maxPixels before it
// allocates the picture, and reads only inside bytes. On failure out.image is left empty
// and why says what was wrong.
bool decodePng(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
bool decodeJpeg(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
// A JPEG read from an open file as it is decoded, so that a large photo's file is never
// held whole.
bool decodeJpegFile(std::FILE* file, const DecodeGoal& goal, Decoded& out, std::string& why);
bool decodeBmp(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
bool decodeGif(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
bool decodeWebp(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
bool decodeTiff(std::span<const uint8_t> bytes, const DecodeGoal& goal, Decoded& out, std::string& why);
// HEIC and AVIF; `what` names the format in messages.
bool decodeHeif(std::span<const uint8_t> bytes, const DecodeGoal& goal, const char* what, Decoded& out,
                std::string& why);

// The orientation held by an EXIF block (a TIFF header and its first directory, as in a
// JPEG's APP1 after "Exif\0\0" or a PNG's eXIf); 1 when it holds none or is damaged.
int exifOrientation(std::span<const uint8_t> tiff);
// The picture turned and mirrored as EXIF orientation asks, so that it shows upright.
RgbImage applyOrientation(RgbImage image, int orientation);

// "the picture is W x H pixels, more than the 64-megapixel limit"
std::string tooLargeReason(uint64_t width, uint64_t height, uint64_t maxPixels);

}  // namespace tx::tools

// The importer's decode path: any bytes as an image file, decoded (PNG, JPEG, BMP, GIF,
// WebP, HEIC, AVIF, TIFF) at full size or reduced for a puzzle, as the first byte picks,
// and, when they make a picture, cut and resampled to the puzzle's size.
#include <string>

#include "fuzz/fuzz-target.h"
#include "tools/image-encode.h"
#include "tools/image-file.h"
#include "tools/import.h"

// Two leaks inside the libraries, told to the leak checker as theirs: libheif's HEVC
// encoder (x265) keeps about a kilobyte of each encoding (only the seeds are encoded so),
// and libheif's AV1 decoder through dav1d keeps 40 bytes of an AVIF whose picture data
// is empty, which the decoder refuses.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\nleak:libdav1d.so\n"; }

namespace tx::fuzz {

namespace {

// Smaller than the importer's own limit, so that a run stays within the fuzzer's memory
// and time; the limit itself is the same code either way.
constexpr uint64_t kFuzzMaxPixels = uint64_t(4) << 20;

tools::RgbImage scene(int w, int h) {
  tools::RgbImage img = tools::RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 20), p[2] = uint8_t((x ^ y) * 9);
    }
  return img;
}

}  // namespace

void runImageImport(std::span<const uint8_t> input) {
  if (input.empty()) return;
  // The first byte: bit 0 reduced for a 360 x 360 puzzle, bit 1 with a 400-pixel cut.
  const uint8_t how = input[0];
  input = input.subspan(1);
  tools::DecodeGoal goal;
  goal.maxPixels = kFuzzMaxPixels;
  if (how & 1) goal.outW = goal.outH = 360;
  if (how & 2) goal.cropWidth = 400;
  tools::RgbImage image;
  std::string why;
  const bool ok = tools::decodeImage(input, goal, image, &why);
  if (!ok) {
    require(!why.empty(), "decode: refused without a reason");
    require(image.rgb.empty(), "decode: refused but kept pixels");
    return;
  }
  require(image.width >= 1 && image.height >= 1, "decode: an empty picture");
  require(uint64_t(image.width) * uint64_t(image.height) <= kFuzzMaxPixels, "decode: a picture above the limit");
  require(image.shownWidth() >= image.width && image.shownHeight() >= image.height, "decode: reduced to more than its size");
  require(image.rgb.size() == size_t(image.width) * size_t(image.height) * 3, "decode: pixel buffer of the wrong size");
  tools::ImportOptions options;
  tools::RgbImage picture;
  require(tools::preparePicture(image, options, picture, &why), "prepare: the centred block refused: " + why);
  require(picture.width == 360 && picture.height == 360 && picture.rgb.size() == 360u * 360u * 3, "prepare: not 360 by 360");
}

std::vector<Bytes> seedsImageImport() {
  const tools::RgbImage small = scene(16, 12), square = scene(24, 24), wide = scene(96, 40);
  tools::JpegOptions turned, adobe, ycck, cmyk;
  turned.orientation = 6, adobe.ink = tools::JpegOptions::Ink::kAdobeCmyk;
  ycck.ink = tools::JpegOptions::Ink::kAdobeYcck, cmyk.ink = tools::JpegOptions::Ink::kCmyk;
  const std::vector<Bytes> files = {
      tools::encodePng(small), tools::encodePng(square, true, 8), tools::encodeJpeg(small, 90),
      tools::encodeJpeg(square, 75, true), tools::encodeJpeg(wide, turned), tools::encodeJpeg(small, adobe),
      tools::encodeJpeg(small, ycck), tools::encodeJpeg(small, cmyk), tools::encodeBmp(small),
      tools::encodeBmp(scene(5, 3)), tools::encodeGif({small}), tools::encodeGif({square, square}, true),
      tools::encodeWebp(small, 80), tools::encodeWebp(wide, -1, 3), tools::encodeTiff(small, 5),
      tools::encodeTiff(square, 1, true), tools::encodeHeif(small, false, 60, 6), tools::encodeHeif(small, true, 60)};
  std::vector<Bytes> seeds;
  for (const Bytes& f : files) {
    if (f.empty()) continue;
    for (uint8_t how : {0, 1, 3}) {
      Bytes s{how};
      s.insert(s.end(), f.begin(), f.end());
      seeds.push_back(std::move(s));
    }
  }
  return seeds;
}

}  // namespace tx::fuzz

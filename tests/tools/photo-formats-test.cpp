// The formats phones, cameras and other programs write: each read back, each turned
// upright as its orientation says, large photos read reduced, damaged files refused.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/image-decoders.h"
#include "tools/image-encode.h"
#include "tools/image-file.h"

// libheif's HEVC encoder (x265) keeps about a kilobyte of each encoding it is asked for;
// only the test pictures are encoded so, and the leak checker is told it is theirs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace tx::tools {
namespace {

// Smooth gradients, which lossy coders keep closely.
RgbImage gradient(int w, int h) {
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(40 + x * 170 / std::max(w - 1, 1)), p[1] = uint8_t(40 + y * 170 / std::max(h - 1, 1));
      p[2] = uint8_t(200 - (x + y) * 150 / std::max(w + h - 2, 1));
    }
  return img;
}

// Four flat quarters: red, green / blue, white.
RgbImage quarters(int w, int h) {
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      uint8_t* p = img.at(x, y);
      p[0] = !bottom && !right ? 255 : bottom && right ? 255 : 0;
      p[1] = !bottom && right ? 255 : bottom && right ? 255 : 0;
      p[2] = bottom ? 255 : 0;
    }
  return img;
}

double meanDifference(const RgbImage& a, const RgbImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return sum / double(a.rgb.size());
}

// The 3-3-2 bit colour the GIF encoder keeps of each pixel.
RgbImage gifColours(RgbImage img) {
  for (size_t i = 0; i < img.rgb.size(); i += 3) {
    img.rgb[i] = uint8_t((img.rgb[i] >> 5) * 255 / 7), img.rgb[i + 1] = uint8_t((img.rgb[i + 1] >> 5) * 255 / 7);
    img.rgb[i + 2] = uint8_t((img.rgb[i + 2] >> 6) * 85);
  }
  return img;
}

TEST(PhotoFormats, EachReadsBackThePicture) {
  const RgbImage img = gradient(45, 31);  // odd sizes: partial blocks and chroma pairs
  JpegOptions cmyk, adobe, ycck;
  cmyk.quality = adobe.quality = ycck.quality = 98;
  cmyk.ink = JpegOptions::Ink::kCmyk, adobe.ink = JpegOptions::Ink::kAdobeCmyk, ycck.ink = JpegOptions::Ink::kAdobeYcck;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    RgbImage wanted;
    double tolerance;  // mean difference a sample
  };
  const Case cases[] = {
      {"CMYK JPEG without Adobe's marker", encodeJpeg(img, cmyk), img, 2},
      {"inverted CMYK JPEG (Adobe)", encodeJpeg(img, adobe), img, 2},
      {"YCCK JPEG (Adobe)", encodeJpeg(img, ycck), img, 2},
      {"lossy WebP", encodeWebp(img, 95), img, 3},
      {"lossless WebP", encodeWebp(img, -1), img, 0},
      {"GIF", encodeGif({img}), gifColours(img), 0},
      {"interlaced GIF", encodeGif({img}, true), gifColours(img), 0},
      {"GIF animation: its first frame", encodeGif({img, quarters(45, 31)}), gifColours(img), 0},
      {"TIFF", encodeTiff(img), img, 0},
      {"LZW TIFF", encodeTiff(img, 1, true), img, 0},
      {"HEIC", encodeHeif(img, false, 90), img, 3},
      {"AVIF", encodeHeif(img, true, 90), img, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty());
    RgbImage out;
    std::string why;
    ASSERT_TRUE(decodeImage(c.file, out, &why)) << why;
    ASSERT_EQ(out.width, img.width);
    ASSERT_EQ(out.height, img.height);
    EXPECT_LE(meanDifference(out, c.wanted), c.tolerance);
  }
}

TEST(PhotoFormats, EveryOrientationShowsThePictureUpright) {
  // Stored: red, green / blue, white; which stored corner each orientation shows at the
  // top left, the top right and the bottom left (EXIF: where row 0 and column 0 go).
  enum Corner { kRed, kGreen, kBlue, kWhite };
  const uint8_t colour[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  struct Case {
    int orientation;
    Corner topLeft, topRight, bottomLeft;
  } cases[] = {{1, kRed, kGreen, kBlue},   {2, kGreen, kRed, kWhite},  {3, kWhite, kBlue, kGreen},
               {4, kBlue, kWhite, kRed},   {5, kRed, kBlue, kGreen},   {6, kBlue, kRed, kWhite},
               {7, kWhite, kGreen, kBlue}, {8, kGreen, kWhite, kRed}};
  const RgbImage stored = quarters(64, 32);
  for (const Case& c : cases) {
    JpegOptions jo;
    jo.quality = 95, jo.orientation = c.orientation;
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"JPEG", encodeJpeg(stored, jo)},
        {"PNG", encodePng(stored, false, c.orientation)},
        {"WebP", encodeWebp(stored, -1, c.orientation)},
        {"TIFF", encodeTiff(stored, c.orientation)},
        {"HEIC", encodeHeif(stored, false, 90, c.orientation)},
    };
    for (const auto& [what, file] : files) {
      SCOPED_TRACE(std::string(what) + " orientation " + std::to_string(c.orientation));
      ASSERT_FALSE(file.empty());
      RgbImage out;
      std::string why;
      ASSERT_TRUE(decodeImage(file, out, &why)) << why;
      const bool turned = c.orientation >= 5;
      ASSERT_EQ(out.width, turned ? 32 : 64);
      ASSERT_EQ(out.height, turned ? 64 : 32);
      auto near = [&](int x, int y, Corner k) {
        const uint8_t* p = out.at(x, y);
        for (int i = 0; i < 3; ++i)
          if (std::abs(int(p[i]) - colour[k][i]) > 40) return false;
        return true;
      };
      EXPECT_TRUE(near(2, 2, c.topLeft));
      EXPECT_TRUE(near(out.width - 3, 2, c.topRight));
      EXPECT_TRUE(near(2, out.height - 3, c.bottomLeft));
    }
  }
}

TEST(PhotoFormats, LargePhotosAreDecodedAtTheScaleTheirUseNeeds) {
  const RgbImage photo = gradient(3000, 2000);
  const std::vector<uint8_t> jpeg = encodeJpeg(photo, 90), webp = encodeWebp(photo, 80);
  struct Case {
    const char* what;
    const std::vector<uint8_t>* file;
    int cropWidth, orientation;
    int wantW, wantH;
  } cases[] = {
      // The centred 2000-pixel square needs 360 across: an eighth gives 250, a quarter 500.
      {"JPEG, centred square", &jpeg, 0, 1, 750, 500},
      // A 1000-wide cut needs three eighths of the picture (375 across the cut).
      {"JPEG, 1000-pixel cut", &jpeg, 1000, 1, 1125, 750},
      // A cut narrower than 360 pixels needs every pixel.
      {"JPEG, 300-pixel cut", &jpeg, 300, 1, 3000, 2000},
      {"WebP, centred square", &webp, 0, 1, 540, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeGoal goal;
    goal.outW = goal.outH = 360;
    goal.cropWidth = c.cropWidth;
    RgbImage out;
    std::string why;
    ASSERT_TRUE(decodeImage(*c.file, goal, out, &why)) << why;
    EXPECT_EQ(out.width, c.wantW);
    EXPECT_EQ(out.height, c.wantH);
    EXPECT_EQ(out.shownWidth(), 3000);
    EXPECT_EQ(out.shownHeight(), 2000);
  }
  // The limit bounds what is decoded: the whole picture is refused, an eighth is read.
  DecodeGoal small;
  small.maxPixels = 100000;
  RgbImage out;
  std::string why;
  EXPECT_FALSE(decodeImage(jpeg, small, out, &why));
  EXPECT_NE(why.find("3000 x 2000 pixels, more than the 100000-pixel limit"), std::string::npos) << why;
  small.outW = small.outH = 200;
  ASSERT_TRUE(decodeImage(jpeg, small, out, &why)) << why;
  EXPECT_EQ(out.width, 375);
  EXPECT_EQ(out.height, 250);
}

TEST(PhotoFormats, DamagedAndUnreadFilesAreRefusedWithAReason) {
  const RgbImage img = gradient(40, 30);
  auto half = [](std::vector<uint8_t> b) {
    b.resize(b.size() / 2);
    return b;
  };
  auto noisy = [](std::vector<uint8_t> b, size_t keep) {
    b.resize(std::min(b.size(), keep));
    for (size_t i = 0; i < 600; ++i) b.push_back(uint8_t(i * 7919 >> 3));
    return b;
  };
  JpegOptions adobe;
  adobe.ink = JpegOptions::Ink::kAdobeCmyk;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  const Case cases[] = {
      {"CMYK JPEG cut in half", half(encodeJpeg(img, adobe)), "not a readable JPEG (the file ends early)"},
      {"WebP cut in half", half(encodeWebp(img, 90)), "not a readable WebP ("},
      {"WebP header and noise", noisy(encodeWebp(img, 90), 30), "not a readable WebP ("},
      {"GIF cut in half", half(encodeGif({img})), "not a readable GIF ("},
      {"GIF header and noise", noisy(encodeGif({img}), 13), "not a readable GIF ("},
      {"TIFF cut in half", half(encodeTiff(img)), "not a readable TIFF ("},
      {"TIFF header and noise", noisy(encodeTiff(img), 8), "not a readable TIFF ("},
      {"HEIC cut in half", half(encodeHeif(img, false, 80)), "not a readable HEIC ("},
      {"AVIF header and noise", noisy(encodeHeif(img, true, 80), 40), "not a readable AVIF ("},
      {"JPEG XL", {0xFF, 0x0A, 0xFA, 0x7F}, "a JPEG XL picture, which is not read: save it as PNG or JPEG first"},
      {"Photoshop", {'8', 'B', 'P', 'S', 0, 1}, "a Photoshop document, which is not read"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a picture that is read (PNG, JPEG (also CMYK), BMP, GIF, WebP, HEIC, AVIF and TIFF)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RgbImage out;
    std::string why;
    EXPECT_FALSE(decodeImage(c.file, out, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_TRUE(out.rgb.empty());
  }
}

}  // namespace
}  // namespace tx::tools

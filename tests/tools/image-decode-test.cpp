// The importer's decoders: what they read, what they refuse, and that a header's claim
// is checked before the picture is made.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "temp-dir.h"
#include "tools/image-encode.h"
#include "tools/image-file.h"

namespace tx::tools {
namespace {

using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// A picture with a different colour at every pixel of a small block.
RgbImage pattern(int w, int h) {
  // Red grows from left to right, green from top to bottom and blue along the diagonal, so swapped
  // channels or flipped rows change the picture.
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      // Each ramp reaches 255 at its far edge: with w = 37, x = 1 gives 255 / 36 = 7 and x = 36
      // gives 255. The max with 1 prevents a division by zero for a side of one pixel.
      p[0] = uint8_t(x * 255 / std::max(w - 1, 1)), p[1] = uint8_t(y * 255 / std::max(h - 1, 1)), p[2] = uint8_t((x + y) * 255 / std::max(w + h - 2, 1));
    }
  return img;
}

// The largest difference in any one channel. The loop runs over the length of a and indexes b with
// it, so callers must have checked that both pictures have the same size.
int maxDifference(const RgbImage& a, const RgbImage& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
  return worst;
}

// PNG stores its numbers with the high byte first: 100000 is written 00 01 86 A0. The four bytes
// must already exist, as the vector is not grown.
void put32be(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A PNG written by libpng with any colour type, from 8-bit samples.
std::vector<uint8_t> pngOf(int w, int h, int colourType, const std::vector<uint8_t>& samples) {
  struct Sink {
    static void write(png_structp png, png_bytep d, size_t n) {
      // The pointer is the one handed to png_set_write_fn below, so what libpng writes is appended
      // to out.
      auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
      o->insert(o->end(), d, d + n);
    }
    // Memory needs no flushing, but libpng must be given a function: with a null one it uses its
    // default, which treats the pointer as a FILE.
    static void flush(png_structp) {}
  };
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler set, libpng reports an error by jumping back to this point. The
  // structures are freed and an empty vector returned, which the decoding tests then fail on.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Sink::write, Sink::flush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The row length comes from the data: two RGBA pixels in one row give 8 bytes. The samples must
  // match width and colour type, since libpng reads as many bytes per row as those call for.
  const size_t rowBytes = samples.size() / size_t(h);
  for (int y = 0; y < h; ++y) png_write_row(png, samples.data() + rowBytes * size_t(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The CRC-32 that PNG uses, worked out one bit at a time: it starts from all ones, takes the low
// bit first and is inverted at the end. The few bytes of a header do not call for a table.
uint32_t crc32Of(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A small PNG whose header chunk claims w by h pixels.
std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = encodePng(pattern(2, 2));
  // Eight bytes of signature, four of length and four of type put the width at 16 and the height
  // at 20.
  put32be(b, 16, w);
  put32be(b, 20, h);
  // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, and stands right
  // after them at 29. It has to be computed after both sizes are in place, or the file would be
  // refused for a bad checksum and the size limit never tested.
  put32be(b, 29, crc32Of(b.data() + 12, 17));
  return b;
}

// A small JPEG whose frame header claims w by h pixels.
std::vector<uint8_t> jpegClaiming(uint16_t w, uint16_t h) {
  std::vector<uint8_t> b = encodeJpeg(pattern(16, 16), 90);
  // The frame header (SOFn: FFC0..FFC2) holds the height, then the width.
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] >= 0xC0 && b[i + 1] <= 0xC2) {
      // After the two marker bytes come two of length and one of precision, which puts the height
      // at i + 5. Numbers are high byte first, so 60000 becomes EA 60. The loop bound keeps i + 8
      // inside the vector.
      b[i + 5] = uint8_t(h >> 8), b[i + 6] = uint8_t(h), b[i + 7] = uint8_t(w >> 8), b[i + 8] = uint8_t(w);
      return b;
    }
  return {};
}

std::vector<uint8_t> bmpClaiming(int32_t w, int32_t h, uint16_t bits) {
  std::vector<uint8_t> b = encodeBmp(pattern(4, 4));
  // BMP stores its numbers low byte first, the opposite of put32be.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  // A negative height, which means rows from the top down, goes in as two's complement: -4000
  // becomes 0xFFFFF060.
  put(18, uint32_t(w)), put(22, uint32_t(h));
  b[28] = uint8_t(bits);
  // The file is 250 bytes long whatever it claims, so a large claim can't be backed by its pixel
  // rows.
  b.resize(250);
  return b;
}

TEST(ImageDecode, EachFormatReadsBackThePicture) {
  const RgbImage img = pattern(37, 23);  // odd sizes: row padding and partial blocks
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int tolerance;
  };
  const Case cases[] = {
      {"PNG", encodePng(img), 0},
      {"interlaced PNG", encodePng(img, true), 0},
      {"JPEG", encodeJpeg(img, 98), 16},
      {"progressive JPEG", encodeJpeg(img, 98, true), 16},
      {"BMP", encodeBmp(img), 0},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.what;
    RgbImage out;
    std::string why;
    ASSERT_TRUE(decodeImage(c.file, out, &why)) << c.what << ": " << why;
    // The sizes are asserted before maxDifference, which relies on both pictures having the same
    // number of bytes.
    ASSERT_EQ(out.width, img.width) << c.what;
    ASSERT_EQ(out.height, img.height) << c.what;
    EXPECT_LE(maxDifference(out, img), c.tolerance) << c.what;
  }
}

TEST(ImageDecode, PngColourTypesAndTransparencyOverBlack) {
  // Two pixels: (200, 100, 50) fully opaque, then the same at alpha 128.
  RgbImage out;
  std::string why;
  // Alpha 128 over black scales each channel by 128 / 255: 200 gives 100, 100 gives 50 and 50
  // gives 25.
  ASSERT_TRUE(decodeImage(pngOf(2, 1, PNG_COLOR_TYPE_RGBA, {200, 100, 50, 255, 200, 100, 50, 128}), out, &why)) << why;
  EXPECT_EQ(std::vector<uint8_t>(out.rgb.begin(), out.rgb.end()), (std::vector<uint8_t>{200, 100, 50, 100, 50, 25}));
  // A grey sample is spread over three channels, and at alpha 0 nothing of the 90 is left.
  ASSERT_TRUE(decodeImage(pngOf(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {90, 255, 90, 0}), out, &why)) << why;
  EXPECT_EQ(std::vector<uint8_t>(out.rgb.begin(), out.rgb.end()), (std::vector<uint8_t>{90, 90, 90, 0, 0, 0}));
  ASSERT_TRUE(decodeImage(pngOf(3, 1, PNG_COLOR_TYPE_GRAY, {0, 128, 255}), out, &why)) << why;
  EXPECT_EQ(std::vector<uint8_t>(out.rgb.begin(), out.rgb.end()), (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255}));
}

TEST(ImageDecode, BmpLayoutsReadTheSamePixels) {
  // A 3 by 2 picture in each layout: palette indexes, 16-bit 5-5-5 and 32-bit masks,
  // top-down rows.
  auto header = [](uint32_t headerSize, int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours,
                   uint32_t dataAt, size_t total) {
    std::vector<uint8_t> b(total, 0);
    auto p16 = [&](size_t at, uint32_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); };
    // Written as two halves, the low one first, which gives the little-endian order of BMP.
    auto p32 = [&](size_t at, uint32_t v) { p16(at, v & 0xFFFF), p16(at + 2, v >> 16); };
    b[0] = 'B', b[1] = 'M';
    // The file header takes 14 bytes, with the file size at 2 and the start of the pixels at 10.
    // The information header follows at 14 and, being 40 bytes long, ends at 54.
    p32(2, uint32_t(total)), p32(10, dataAt), p32(14, headerSize), p32(18, uint32_t(w)), p32(22, uint32_t(h));
    p16(26, 1), p16(28, bits), p32(30, compression), p32(46, colours);
    return b;
  };
  // Wanted: row 0 = red, green, blue; row 1 = white, black, grey (136).
  const std::vector<uint8_t> wanted = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 136, 136, 136};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  {  // 8 bits through a palette of 6, bottom-up
    // Six palette entries of four bytes take 24 bytes, so the pixels start at 78. A row of three
    // one-byte indexes is padded to four, which makes 8 bytes for two rows.
    auto b = header(40, 3, 2, 8, 0, 6, 54 + 24, 54 + 24 + 8);
    // Palette entries are in the order blue, green, red, unused, so the first one is red.
    const uint8_t pal[6][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, {136, 136, 136, 0}};
    for (int i = 0; i < 6; ++i) std::copy_n(pal[i], 4, b.begin() + 54 + 4 * i);
    const uint8_t rows[8] = {3, 4, 5, 0, 0, 1, 2, 0};  // the bottom row first
    std::copy_n(rows, 8, b.begin() + 78);
    cases.push_back({"8-bit palette", b});
  }
  {  // 4 bits, top-down
    auto b = header(40, 3, -2, 4, 0, 6, 54 + 24, 54 + 24 + 8);
    const uint8_t pal[6][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, {136, 136, 136, 0}};
    for (int i = 0; i < 6; ++i) std::copy_n(pal[i], 4, b.begin() + 54 + 4 * i);
    // Two pixels share a byte, the left one in the high half: 0x01, 0x20 holds indexes 0, 1, 2 and
    // an unused half. Each row is padded to four bytes, and the height of -2 puts the top row
    // first.
    const uint8_t rows[8] = {0x01, 0x20, 0, 0, 0x34, 0x50, 0, 0};
    std::copy_n(rows, 8, b.begin() + 78);
    cases.push_back({"4-bit palette, top-down", b});
  }
  {  // 32 bits with masks in the order B, G, R in the high bytes
    // Compression 3 says that three channel masks follow the header. Their 12 bytes move the
    // pixels to 66, and rows of 32-bit pixels need no padding.
    auto b = header(40, 3, -2, 32, 3, 0, 54 + 12, 54 + 12 + 24);
    const uint32_t masks[3] = {0x0000FF00u, 0x00FF0000u, 0xFF000000u};  // red, green, blue
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 4; ++k) b[54 + size_t(4 * i + k)] = uint8_t(masks[i] >> (8 * k));
    for (size_t px = 0; px < 6; ++px) {
      // Each channel is shifted to where its mask has its bits. The first pixel, red, becomes
      // 0x0000FF00 and is stored as 00 FF 00 00.
      const uint32_t v = uint32_t(wanted[3 * px]) << 8 | uint32_t(wanted[3 * px + 1]) << 16 | uint32_t(wanted[3 * px + 2]) << 24;
      for (int k = 0; k < 4; ++k) b[66 + 4 * px + size_t(k)] = uint8_t(v >> (8 * k));
    }
    cases.push_back({"32-bit masks", b});
  }
  for (const Case& c : cases) {
    RgbImage out;
    std::string why;
    ASSERT_TRUE(decodeImage(c.file, out, &why)) << c.what << ": " << why;
    ASSERT_EQ(out.width, 3) << c.what;
    ASSERT_EQ(out.height, 2) << c.what;
    EXPECT_EQ(out.rgb, wanted) << c.what;
  }
}

TEST(ImageDecode, HugeClaimsAreRefusedFromTheHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  // 8193 x 8192 is a single column more than 64 x 1024 x 1024 pixels. The 4000 x 4000 pictures are
  // within the limit, so they have to be refused for another reason: their rows would need 48 or
  // 64 million bytes, and the file has 250.
  const Case cases[] = {
      {"PNG of 100000 x 100000", pngClaiming(100000, 100000), "100000 x 100000 pixels, more than the 64-megapixel limit"},
      {"PNG of 8193 x 8192", pngClaiming(8193, 8192), "more than the 64-megapixel limit"},
      {"JPEG of 60000 x 60000", jpegClaiming(60000, 60000), "60000 x 60000 pixels, more than the 64-megapixel limit"},
      {"BMP of 30000 x 30000 in 250 bytes", bmpClaiming(30000, 30000, 24), "more than the 64-megapixel limit"},
      {"BMP of 4000 x 4000 in 250 bytes", bmpClaiming(4000, 4000, 24), "the pixel rows are cut short"},
      {"BMP of 4000 x -4000 in 250 bytes", bmpClaiming(4000, -4000, 32), "the pixel rows are cut short"},
  };
  for (const Case& c : cases) {
    RgbImage out;
    std::string why;
    EXPECT_FALSE(decodeImage(c.file, out, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    // An empty buffer shows that the refusal came without pixels being left in the result.
    EXPECT_TRUE(out.rgb.empty()) << c.what;
  }
  // The limit is the header's pixel count: a picture of exactly the limit is read.
  const std::vector<uint8_t> png = encodePng(pattern(100, 50));
  RgbImage out;
  std::string why;
  // The picture has 100 * 50 = 5,000 pixels. A limit of 4,999 refuses it and one of 5,000 accepts
  // it, so the limit itself is still allowed.
  EXPECT_FALSE(decodeImage(png, out, &why, 4999));
  EXPECT_NE(why.find("100 x 50 pixels, more than the 4999-pixel limit"), std::string::npos) << why;
  EXPECT_TRUE(decodeImage(png, out, &why, 5000)) << why;
}

TEST(ImageDecode, DamagedAndOtherFilesAreRefusedWithAReason) {
  const RgbImage img = pattern(40, 30);
  std::vector<uint8_t> png = encodePng(img), jpeg = encodeJpeg(img, 90), bmp = encodeBmp(img);
  std::vector<uint8_t> badCrc = png;
  badCrc[40] ^= 0x55;  // inside the first data chunk
  std::vector<uint8_t> noise(2048);
  // Made by a formula and not at random, so a failure repeats on the next run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 >> 3);
  // The eight signature bytes are kept so that the file is recognised as a PNG and fails inside
  // that decoder.
  std::vector<uint8_t> pngNoise(png.begin(), png.begin() + 8);
  pngNoise.insert(pngNoise.end(), noise.begin(), noise.end());
  std::vector<uint8_t> rle = bmp;
  // Sets the compression field to 1, run-length coding; the rest of the file stays as it was.
  rle[30] = 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  };
  // Several reasons end at the opening bracket, as the detail after it may come from a library and
  // is not pinned. For the JPEG cut in half, libjpeg's usual data sources only warn and fill in
  // the rest, so refusing it takes a check beyond the library's errors.
  const Case cases[] = {
      {"PNG cut in half", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), "not a readable PNG ("},
      {"PNG with a bad checksum", badCrc, "not a readable PNG ("},
      {"PNG signature and noise", pngNoise, "not a readable PNG ("},
      {"JPEG cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), "not a readable JPEG (the file ends early)"},
      {"JPEG start and noise", [&] { std::vector<uint8_t> b{0xFF, 0xD8, 0xFF}; b.insert(b.end(), noise.begin(), noise.end()); return b; }(), "not a readable JPEG ("},
      {"BMP cut short", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 100), "not a readable BMP (the pixel rows are cut short)"},
      {"run-length BMP", rle, "a compressed BMP, which is not read"},
      {"GIF of no picture", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "not a readable GIF ("},
      {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, "not a picture that is read (PNG, JPEG"},
      {"nothing", std::vector<uint8_t>{}, "not a picture that is read (PNG, JPEG"},
  };
  for (const Case& c : cases) {
    RgbImage out;
    std::string why;
    EXPECT_FALSE(decodeImage(c.file, out, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    // Empty brackets would mean that a decoder failed without saying why.
    EXPECT_EQ(why.find("()"), std::string::npos) << c.what << ": " << why;
  }
}

TEST(ImageDecode, OnlyRegularFilesOfBoundedSizeAreRead) {
  TempDir d;
  writeBytes(d.path / "pic.png", encodePng(pattern(8, 8)));
  fs::create_directory(d.path / "folder.png");
  // A plain open of a pipe for reading waits until someone writes to it, so a loader that opened
  // it before looking at its type could hang this test.
  ASSERT_EQ(::mkfifo((d.path / "pipe.png").c_str(), 0644), 0);
  {
    // The inner block closes the stream, so the signature is in the file before it is resized.
    // With a PNG signature in place, only the size is left as a reason to refuse it.
    std::ofstream big(d.path / "big.png", std::ios::binary);
    big.write("\x89PNG\r\n\x1a\n", 8);
  }
  fs::resize_file(d.path / "big.png", kMaxImageFileBytes + 1);  // sparse: nothing is stored
  struct Case {
    fs::path file;
    const char* reason;
  };
  const Case cases[] = {
      {d.path / "folder.png", "a folder, not a picture"},
      {d.path / "pipe.png", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {d.path / "absent.png", "no such file"},
      {d.path / "big.png", "the file is larger than 256 MB"},
  };
  for (const Case& c : cases) {
    RgbImage out;
    std::string why;
    EXPECT_FALSE(loadImageFile(c.file, out, &why)) << c.file;
    // These messages are compared whole, unlike the decoders' reasons above, so any change of
    // wording has to be made here too.
    EXPECT_EQ(why, c.reason) << c.file;
  }
  RgbImage out;
  std::string why;
  EXPECT_TRUE(loadImageFile(d.path / "pic.png", out, &why)) << why;
  EXPECT_EQ(out.width, 8);
  // A file the user may not read, checked as a user to whom modes apply.
  fs::permissions(d.path / "pic.png", fs::perms::owner_write);
  // The child answers only with a number, so the refusal and its exact message are folded into
  // one: 0 when both are right, 1 otherwise.
  const int status = testing::inChild(
      [&] {
        RgbImage o;
        std::string w;
        return !loadImageFile(d.path / "pic.png", o, &w) && w == "cannot open the file: Permission denied" ? 0 : 1;
      },
      true);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tx::tools

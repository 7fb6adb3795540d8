#include <gtest/gtest.h>

#include "pictures/formats/planes.h"
#include "pictures/formats/puzzle-file.h"

namespace tx::game {
namespace {

// A picture whose every plane byte names its plane and position, so a byte in the wrong
// place shows.
PlaneImage numberedPicture() {
  PlaneImage p = PlaneImage::blank(kPictureSize, kPictureSize);
  for (size_t pl = 0; pl < 4; ++pl)
    for (size_t i = 0; i < p.plane[pl].size(); ++i) p.plane[pl][i] = uint8_t(i * 7 + pl * 61 + i / 45);
  return p;
}

PaletteTable rampPalette() {
  PaletteTable t;
  for (int i = 0; i < 16; ++i) t.entry[size_t(i)] = {uint8_t(i), uint8_t(15 - i), uint8_t((i * 5) % 16)};
  return t;
}

TEST(PuzzleFile, HeaderRecordHoldsSignatureAndRawPaletteBytesPaddedWithSpaces) {
  const PaletteTable palette = rampPalette();
  PuzzleRecord r = encodeHeaderRecord(palette);
  const std::string sig = "Tesserix Ver.3.1 By KORVIN";
  EXPECT_EQ(std::string(r.begin(), r.begin() + long(sig.size())), sig);
  for (size_t k = sig.size(); k < 45; ++k) EXPECT_EQ(r[k], 0x20) << "signature byte " << k;
  for (size_t field = 1; field <= 3; ++field)
    for (size_t k = 0; k < 45; ++k) {
      uint8_t b = r[45 * field + k];
      if (k >= 16) {
        EXPECT_EQ(b, 0x20) << "field " << field << " byte " << k;
        continue;
      }
      const PaletteEntry& e = palette.entry[k];
      uint8_t want = field == 1 ? e.red : field == 2 ? e.green : e.blue;
      EXPECT_EQ(b, want) << "field " << field << " entry " << k;
    }
}

TEST(PuzzleFile, LineRecordsCarryThe45BytesOfEachPlaneInOrder) {
  PlaneImage pic = numberedPicture();
  std::vector<uint8_t> file = encodePuzzleRecords(pic, rampPalette());
  ASSERT_EQ(file.size(), 64980u);
  for (int y : {0, 1, 179, 358, 359})
    for (size_t pl = 0; pl < 4; ++pl)
      for (size_t k : {size_t(0), size_t(44)})
        EXPECT_EQ(file[180 * size_t(y + 1) + 45 * pl + k], pic.plane[pl][45 * size_t(y) + k])
            << "line " << y << " plane " << pl << " byte " << k;
}

TEST(PuzzleFile, DecodeRestoresPictureAndPaletteAndRefusesAShortFile) {
  PlaneImage pic = numberedPicture();
  std::vector<uint8_t> file = encodePuzzleRecords(pic, rampPalette());
  auto back = decodePuzzleRecords(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->picture, pic);
  EXPECT_EQ(back->palette, rampPalette());
  file.pop_back();
  EXPECT_FALSE(decodePuzzleRecords(file));
}

TEST(PuzzleFile, PictureAreaLiesAtByte2244OfEachPlaneWith45BytesALine) {
  PlaneImage screen = PlaneImage::blank(kScreenWidth, kScreenHeight);
  PlaneImage pic = numberedPicture();
  placePictureArea(pic, screen);
  // Line y of the picture starts at 2244 + 80 y; the byte before and after stays 0.
  for (int y : {0, 200, 359}) {
    size_t at = 2244 + 80 * size_t(y);
    EXPECT_EQ(screen.plane[kPlaneG][at], pic.plane[kPlaneG][45 * size_t(y)]) << y;
    EXPECT_EQ(screen.plane[kPlaneG][at + 44], pic.plane[kPlaneG][45 * size_t(y) + 44]) << y;
    EXPECT_EQ(screen.plane[kPlaneG][at - 1], 0) << y;
    EXPECT_EQ(screen.plane[kPlaneG][at + 45], 0) << y;
  }
  // Pixel (32, 28) of the screen is picture pixel (0, 0).
  pic = PlaneImage::blank(kPictureSize, kPictureSize);
  pic.setPixel(0, 0, 9);
  pic.setPixel(359, 359, 6);
  placePictureArea(pic, screen = PlaneImage::blank(kScreenWidth, kScreenHeight));
  EXPECT_EQ(screen.pixel(32, 28), 9);
  EXPECT_EQ(screen.pixel(391, 387), 6);
  EXPECT_EQ(screen.pixel(31, 28), 0);
  EXPECT_EQ(pictureAreaOf(screen), pic);
}

TEST(Planes, IndicesAndPlanesAgreeOnBitOrder) {
  std::vector<uint8_t> idx(16 * 2, 0);
  idx[0] = 1;        // B at the leftmost pixel: bit 7 of the first byte
  idx[9] = 8;        // E at pixel 9: bit 6 of the second byte
  idx[16 + 7] = 6;   // R and G at pixel 7 of line 1
  PlaneImage p = planesFromIndices(16, 2, idx);
  EXPECT_EQ(p.plane[kPlaneB][0], 0x80);
  EXPECT_EQ(p.plane[kPlaneE][1], 0x40);
  EXPECT_EQ(p.plane[kPlaneR][2], 0x01);
  EXPECT_EQ(p.plane[kPlaneG][2], 0x01);
  EXPECT_EQ(p.plane[kPlaneB][2], 0x00);
  EXPECT_EQ(indicesFromPlanes(p), idx);
}

// Lines that end inside a byte, against the image drawn a pixel at a time; only the
// index's low four bits are a colour.
TEST(Planes, IndicesOfAnyWidthGiveThePixelByPixelImage) {
  uint32_t seed = 12345;
  for (int width : {1, 7, 8, 9, 17, 45, 360}) {
    const int height = 3;
    std::vector<uint8_t> idx(size_t(width) * height);
    for (auto& c : idx) c = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    PlaneImage want = PlaneImage::blank(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) want.setPixel(x, y, idx[size_t(y * width + x)] & 15);
    EXPECT_EQ(planesFromIndices(width, height, idx), want) << width;
  }
}

}  // namespace
}  // namespace tx::game

/*
 * Checks the byte layouts of several picture files: a pair of one-bit screens, a single plane, a
 * block of memory, a small rectangle and the intro text. Encoded bytes are compared at worked-out
 * positions as well as decoded again, because a round trip alone would pass if both directions
 * shared a mistake. Refusal comes back as false or an empty optional, while a short plane file or
 * memory body is used as far as it goes.
 */
#include <gtest/gtest.h>

#include "pictures/formats/intro-file.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/screen-files.h"

namespace tx::game {
namespace {

TEST(ScreenFiles, PixelIsSevenTimesFile2BitPlusEightTimesFile1Bit) {
  struct Case {
    uint8_t file1, file2;
    int colour;
  };
  for (Case c : {Case{0x00, 0xFF, 7}, Case{0xFF, 0x00, 8}, Case{0xFF, 0xFF, 15}, Case{0x00, 0x00, 0}}) {
    std::vector<uint8_t> f1(kPlaneBytes, c.file1), f2(kPlaneBytes, c.file2);
    PlaneImage s = decodeScreenFiles(f1, f2);
    EXPECT_EQ(s.pixel(0, 0), c.colour) << int(c.file1) << "/" << int(c.file2);
    // At 80 bytes a line this is the last bit of byte 31999, so the far end of both files must
    // reach the picture.
    EXPECT_EQ(s.pixel(639, 399), c.colour) << int(c.file1) << "/" << int(c.file2);
  }
}

TEST(ScreenFiles, EncodeSplitsTheFourColoursAndRefusesAnyOther) {
  PlaneImage s = PlaneImage::blank(kScreenWidth, kScreenHeight);
  s.setPixel(0, 0, 7);
  s.setPixel(1, 0, 8);
  s.setPixel(2, 0, 15);
  ScreenFiles f;
  ASSERT_TRUE(encodeScreenFiles(s, f));
  ASSERT_EQ(f.file1.size(), kPlaneBytes);
  ASSERT_EQ(f.file2.size(), kPlaneBytes);
  // Pixel 0 is bit 7. Colours 7 and 15 set file 2 bits, 0x80 + 0x20; colours 8 and 15 set file 1
  // bits, 0x40 + 0x20.
  EXPECT_EQ(f.file2[0], 0xA0);  // pixels 0 and 2
  EXPECT_EQ(f.file1[0], 0x60);  // pixels 1 and 2
  EXPECT_EQ(decodeScreenFiles(f.file1, f.file2), s);
  // 3 cannot be made from 7 and 8, and one such pixel fails the whole picture.
  s.setPixel(5, 5, 3);
  EXPECT_FALSE(encodeScreenFiles(s, f));
}

TEST(PlaneFile, LoadCopiesWhatTheFileHoldsUpToOnePlane) {
  std::vector<uint8_t> plane(kPlaneBytes, 0x11);
  loadPlaneFile(std::vector<uint8_t>(10, 0xAA), plane);
  EXPECT_EQ(plane[9], 0xAA);
  EXPECT_EQ(plane[10], 0x11);  // a short file leaves the rest as it was
  loadPlaneFile(std::vector<uint8_t>(kPlaneBytes + 500, 0x55), plane);
  EXPECT_EQ(plane.size(), kPlaneBytes);  // surplus ignored
  EXPECT_EQ(plane.back(), 0x55);
}

TEST(MemoryImage, HeaderIsFDhThenSegmentOffsetLengthLittleEndian) {
  std::vector<uint8_t> data = {1, 2, 3};
  std::vector<uint8_t> f = encodeMemoryImage(0x1234, 0xABCD, data);
  EXPECT_EQ(f, (std::vector<uint8_t>{0xFD, 0x34, 0x12, 0xCD, 0xAB, 0x03, 0x00, 1, 2, 3}));
  auto m = decodeMemoryImage(f);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->segment, 0x1234);
  EXPECT_EQ(m->offset, 0xABCD);
  EXPECT_EQ(m->data, data);
}

TEST(MemoryImage, DecodeRefusesAFileWithoutTheMarkOrWithACutHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{"first byte 00h", {0x00, 0, 0, 0, 0, 1, 0, 9}}, Case{"empty", {}},
                        Case{"header cut", {0xFD, 0, 0, 0}}})
    EXPECT_FALSE(decodeMemoryImage(c.bytes)) << c.what;
  // A body shorter than the length in the header gives what is there.
  auto m = decodeMemoryImage(std::vector<uint8_t>{0xFD, 0, 0, 0, 0, 5, 0, 7, 8});
  ASSERT_TRUE(m);
  // The length stays as the header claims, so code walking the block must go by the size of data
  // instead.
  EXPECT_EQ(m->length, 5);
  EXPECT_EQ(m->data, (std::vector<uint8_t>{7, 8}));
}

TEST(RectImage, SizesThenEachLineAsPlanesBRGE) {
  PlaneImage img = PlaneImage::blank(10, 2);  // two bytes a plane line
  img.setPixel(0, 0, 1);   // B
  img.setPixel(9, 0, 8);   // E, second byte, bit 6
  img.setPixel(1, 1, 4);   // G on line 1
  std::vector<uint8_t> b = encodeRectImage(img);
  ASSERT_EQ(b.size(), 4u + 2 * 4 * 2);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(b[3], 0);
  // Line 0: B(2) R(2) G(2) E(2); line 1 likewise.
  EXPECT_EQ(b[4], 0x80);
  // E is the fourth plane, 6 bytes into the line, and pixel 9 falls in its second byte: byte 11 of
  // the file.
  EXPECT_EQ(b[4 + 6 + 1], 0x40);
  EXPECT_EQ(b[4 + 8 + 4], 0x40);
  auto back = decodeRectImage(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, img);
  b.pop_back();
  EXPECT_FALSE(decodeRectImage(b));
  // 240 pixels take 30 bytes a plane line, so 4 + 30 * 4 * 100 = 12004 bytes, or 6002 two-byte
  // words.
  EXPECT_EQ(rectImageWords(240, 100), 6002);
  EXPECT_EQ(rectImageWords(40, 40), 402);
}

TEST(IntroFile, LinesEndInCrLfAndTheFirstThreeItemsAreRead) {
  EXPECT_EQ(encodeIntro({"abc", "de"}), "abc\r\nde\r\n");
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A comma parts items just as a line end does, except inside quotes. Leading spaces are dropped,
  // the last item needs no line end, and a short text gives a shorter list.
  for (const Case& c : {Case{"1\r\n2\r\n3\r\n4\r\n5\r\n", {"1", "2", "3"}}, Case{"one\r\n", {"one"}},
                        Case{"abc,def\r\n", {"abc", "def"}}, Case{"", {}}, Case{"  lead\r\nlast", {"lead", "last"}},
                        Case{"\"a,b\"\r\nc\r\n", {"a,b", "c"}}})
    EXPECT_EQ(parseIntro(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace tx::game

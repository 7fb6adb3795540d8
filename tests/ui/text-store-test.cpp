/*
 * Packs rectangles of text cells into a word array, unpacks them again, and loads files into
 * emulated memory. A record begins with width and height, followed by the characters, with their
 * attributes when the last argument is 0 and without them when it is 1. Saving and restoring
 * therefore have to use the same mode. The array must be given its size by Redim before the save,
 * while RestoreTextRect needs just a corner, since the size is in the record. Cells count from 0
 * here.
 */
#include "ui/text-store.h"

#include <gtest/gtest.h>

#include "machine/charset/jis.h"
#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;

// Needs at least two bytes. The casts to uint8_t stop bytes above 7Fh from turning negative and
// spoiling the other half.
uint16_t sjisOf(const std::string& s) { return uint16_t(uint8_t(s[0]) << 8 | uint8_t(s[1])); }

// There is no check here, so n must not be larger than the array's size in bytes.
std::vector<uint8_t> bytesOf(const platform::WordArray& a, size_t n) {
  auto b = a.bytes();
  return {b.begin(), b.begin() + std::ptrdiff_t(n)};
}

TEST(TextStore, RecordLayoutOfOneAndTwoByteCharactersWithAndWithoutAttributes) {
  Rig r;
  // Row 3: "A", then 漢 over two cells, then a single-cell character of row 29h (8541h),
  // then a box-drawing character of row 2Ch (86A2h) over two cells.
  const uint16_t kan = sjisOf(sj("漢"));
  r.m.text.setCell(3, 10, 'A', 0x41);
  r.m.text.putChar(3, 11, kan, 0x85);
  r.m.text.putChar(3, 13, 0x8541, 0x21);
  r.m.text.putChar(3, 14, 0x86A2, 0xE5);
  platform::WordArray buf;
  r.p.Redim(buf, size_t(TextSaveWords(6, 1)) + 1);

  SaveTextRect(r.g, 15, 3, 10, 3, buf, 0);  // corners in any order
  // Two size bytes and four characters of three bytes make 14. A one-byte character has 0 as its
  // second byte, and one that covers two cells is stored once, with one attribute.
  EXPECT_EQ(bytesOf(buf, 14), (std::vector<uint8_t>{6, 1, 'A', 0, 0x41, uint8_t(kan >> 8), uint8_t(kan), 0x85,
                                                     0x85, 0x41, 0x21, 0x86, 0xA2, 0xE5}));
  SaveTextRect(r.g, 10, 3, 15, 3, buf, 1);
  // Without attributes the same four characters take 2 + 4 * 2 = 10 bytes.
  EXPECT_EQ(bytesOf(buf, 10), (std::vector<uint8_t>{6, 1, 'A', 0, uint8_t(kan >> 8), uint8_t(kan), 0x85, 0x41,
                                                     0x86, 0xA2}));
}

TEST(TextStore, BlankRectangleTakesThreeBytesACell) {
  Rig r;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) r.m.text.setCell(row, col, 0x20, 0xE1);
  struct Case {
    int w, h;
  } cases[] = {{1, 1}, {7, 3}, {80, 25}, {42, 10}};
  for (const auto& c : cases) {
    platform::WordArray buf;
    r.p.Redim(buf, size_t(TextSaveWords(c.w, c.h)) + 1);
    // The filler shows how far the save wrote. For 7 by 3 the record is 2 + 63 = 65 bytes: byte 64
    // holds the last attribute and byte 65 must still be 77h.
    std::fill(buf.bytes().begin(), buf.bytes().end(), uint8_t(0x77));
    SaveTextRect(r.g, 0, 0, c.w - 1, c.h - 1, buf, 0);
    const size_t used = 2 + 3 * size_t(c.w) * size_t(c.h);
    EXPECT_EQ(buf.bytes()[used - 1], 0xE1) << c.w << "x" << c.h;
    EXPECT_EQ(buf.bytes()[used], 0x77) << c.w << "x" << c.h << ": wrote past 2 + 3wh bytes";
  }
}

TEST(TextStore, CutTwoCellCharactersBecomeSpacesAndEverythingElseComesBack) {
  // Each case cuts the rectangle's edges through or beside the character at columns 20-21.
  struct Case {
    const char* name;
    int x1, x2;
    // What the cells 20 and 21 hold after the rectangle was blanked and restored.
    bool leftIsSpace, rightIsSpace, rightUntouched;
  } cases[] = {
      {"left edge on the right half", 21, 25, false, true, false},
      {"right edge on the left half", 15, 20, true, false, true},
      {"whole character inside", 15, 25, false, false, false},
  };
  for (const auto& c : cases) {
    Rig r;
    // Letters differ between neighbouring cells and colours change from column to column, so cells
    // restored one place off would be noticed.
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) r.m.text.setCell(row, col, uint16_t('a' + (row + col) % 26), uint8_t(0x01 | (col % 8) << 5));
    const uint16_t kan = sjisOf(sj("字"));
    r.m.text.putChar(5, 20, kan, 0x45);
    const Screen before = capture(r.m);
    platform::WordArray buf;
    r.p.Redim(buf, size_t(TextSaveWords(c.x2 - c.x1 + 1, 3)) + 1);
    SaveTextRect(r.g, c.x1, 4, c.x2, 6, buf, 0);
    // Overwrite the rectangle, so that what is found afterwards must have come from the record.
    for (int row = 4; row <= 6; ++row)
      for (int col = c.x1; col <= c.x2; ++col) r.m.text.setCell(row, col, 'z', 0x01);
    RestoreTextRect(r.g, c.x1, 4, buf, 0);
    // Both cells hold the same word, with bit 80h added in the right one. A half that was cut off
    // comes back as the space 20h but keeps its colour 45h.
    const uint16_t left = machine::vramWordOfSjis(kan);
    if (c.x1 <= 20) {
      EXPECT_EQ(r.m.text.word(5, 20), c.leftIsSpace ? 0x20 : left) << c.name;
      EXPECT_EQ(r.m.text.attr(5, 20), 0x45) << c.name;
    }
    if (c.x2 >= 21) {
      EXPECT_EQ(r.m.text.word(5, 21), c.rightIsSpace ? 0x20 : (left | 0x0080)) << c.name;
      EXPECT_EQ(r.m.text.attr(5, 21), 0x45) << c.name;
    }
    // Every other cell of the rectangle is exactly as before.
    const Screen after = capture(r.m);
    for (int row = 4; row <= 6; ++row)
      for (int col = c.x1; col <= c.x2; ++col) {
        // These two were checked above, and a cut character is meant to differ from before.
        if (row == 5 && (col == 20 || col == 21)) continue;
        const size_t i = size_t(row * 80 + col);
        EXPECT_EQ(after.words[i], before.words[i]) << c.name << " cell " << row << "," << col;
        EXPECT_EQ(after.attrs[i], before.attrs[i]) << c.name << " cell " << row << "," << col;
      }
  }
}

TEST(TextStore, RestoreElsewhereMovesCharactersAndColours) {
  Rig r;
  busyScreen(r);
  // A rectangle of whole characters: rows 2 and 3, columns 30..34.
  const uint16_t kan = sjisOf(sj("漢")), ji = sjisOf(sj("字"));
  r.m.text.setCell(2, 30, 'A', 0x21);
  r.m.text.setCell(2, 31, 'B', 0x41);
  r.m.text.putChar(2, 32, kan, 0x85);
  r.m.text.setCell(2, 34, 'C', 0xE5);
  r.m.text.putChar(3, 30, ji, 0x63);
  r.m.text.putChar(3, 32, 0x8541, 0xA1);
  r.m.text.putChar(3, 33, 0x86A3, 0xC3);
  // The expected cells are taken raw from the screen before saving, so the comparison does not
  // depend on how characters are encoded in the record.
  std::vector<uint16_t> words;
  std::vector<uint8_t> attrs;
  for (int row = 2; row <= 3; ++row)
    for (int col = 30; col <= 34; ++col) words.push_back(r.m.text.word(row, col)), attrs.push_back(r.m.text.attr(row, col));
  platform::WordArray buf;
  r.p.Redim(buf, size_t(TextSaveWords(5, 2)) + 1);
  SaveTextRect(r.g, 30, 2, 34, 3, buf, 0);
  // The 5 by 2 size comes from the record. The move from an even to an odd column also shows that
  // two-cell characters are not tied to even positions.
  RestoreTextRect(r.g, 51, 15, buf, 0);
  size_t i = 0;
  for (int row = 15; row <= 16; ++row)
    for (int col = 51; col <= 55; ++col, ++i) {
      EXPECT_EQ(r.m.text.word(row, col), words[i]) << row << "," << col;
      EXPECT_EQ(r.m.text.attr(row, col), attrs[i]) << row << "," << col;
    }
}

TEST(TextStore, CharactersOnlyLeavesTheAttributesOnScreen) {
  Rig r;
  r.m.text.setCell(0, 0, 'Q', 0x41);
  platform::WordArray buf;
  r.p.Redim(buf, 10);
  SaveTextRect(r.g, 0, 0, 0, 0, buf, 1);
  // A new colour after the save: C1h has to survive the restore, while 41h would mean that mode 1
  // had stored or written attributes.
  r.m.text.setCell(0, 0, 'x', 0xC1);
  RestoreTextRect(r.g, 0, 0, buf, 1);
  EXPECT_EQ(r.m.text.word(0, 0), 'Q');
  EXPECT_EQ(r.m.text.attr(0, 0), 0xC1);
}

TEST(TextStore, SavingNeverWritesPastTheBuffer) {
  Rig r;
  platform::WordArray buf;
  r.p.Redim(buf, 4);
  SaveTextRect(r.g, 0, 0, 79, 24, buf, 0);
  // The header states the full size even when the data was cut short, so it does not tell how much
  // was stored. A full screen of one-cell characters would take 2 + 3 * 2000 = 6002 bytes.
  EXPECT_EQ(buf.bytes()[0], 80);
  EXPECT_EQ(buf.bytes()[1], 25);
}

TEST(FileLoader, ReadsTheFileToItsPlaceAndAMissingFileChangesNothing) {
  Rig r;
  std::string data;
  // Neighbouring bytes differ in this pattern, so data loaded one place off would not match.
  for (int i = 0; i < 300; ++i) data.push_back(char(i * 7));
  r.writeFile("SCREEN.BIN", data);
  const uint16_t seg = 0x3000, off = 0x0100;
  // Mark 100 bytes more than the file has, to see that loading stops at the file's end.
  for (int i = 0; i < 400; ++i) r.p.Poke(seg, uint16_t(off + i), 0xEE);
  LoadFileToMemory(r.g, "MISSING.BIN", off, seg);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(r.p.Peek(seg, uint16_t(off + i)), 0xEE) << i;
  // The name is written in lower case here, so the lookup must not depend on case.
  LoadFileToMemory(r.g, "screen.bin", off, seg);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(r.p.Peek(seg, uint16_t(off + i)), uint8_t(i * 7)) << i;
  EXPECT_EQ(r.p.Peek(seg, uint16_t(off + 300)), 0xEE);
}

TEST(FileLoader, APlaneTakesNoMoreThanItsThirtyTwoThousandBytes) {
  Rig r;
  std::string big(40000, '\x5A');
  r.writeFile("PLANE.B1", big);
  uint8_t* b = r.m.display.plane(0, 0);
  uint8_t* red = r.m.display.plane(0, 1);
  // Mark a second plane, so that a load running out of the first one would show.
  std::fill(red, red + machine::Display::kPlaneBytes, uint8_t(0x11));
  LoadFileToMemory(r.g, "PLANE.B1", 0, 0xA800);
  EXPECT_EQ(b[0], 0x5A);
  EXPECT_EQ(b[31999], 0x5A);
  for (int i = 0; i < machine::Display::kPlaneBytes; ++i) ASSERT_EQ(red[i], 0x11) << "red plane byte " << i;
  // Past the plane's visible bytes inside its window nothing is written either.
  EXPECT_EQ(r.p.Peek(0xA800, 32000), 0);
  // Loading from the middle of a plane stops at its end too.
  LoadFileToMemory(r.g, "PLANE.B1", 31000, 0xB800);
  EXPECT_EQ(r.m.display.plane(0, 2)[31999], 0x5A);
  EXPECT_EQ(r.m.display.plane(0, 2)[30999], 0);
}

}  // namespace
}  // namespace tx::game

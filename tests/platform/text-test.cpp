/*
 * Prints through the platform's text calls and reads the result back from the machine: character
 * words and attribute bytes in text VRAM, the hardware cursor, and the platform's own cursor
 * position. Rows and columns count from 1 on a screen of 25 by 80. Most tests locate, print, then
 * compare cells; those that loop over printed text clear the screen between cases, so that
 * leftovers can't satisfy a later one.
 */
#include "machine/charset/jis.h"
#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

// The screen is initialised before the test body runs, so tests start with blank cells in white,
// E1h.
struct TextTest : PlatformTest {
  TextTest() { p.InitScreen(); }
};

// Bit 0 is set in all rows; blue adds 20h, red 40h and green 80h. Yellow is therefore 80h + 40h +
// 1 = C1h. Foreground 0 with a background other than 0 shows that background reversed, adding 4,
// and foregrounds from 16 blink, adding 2: (16, 3) is cyan A1h + 4 + 2 = A7h.
TEST_F(TextTest, ColourPairsGiveTheirAttributeBytes) {
  struct Case {
    int fg, bg;
    uint8_t attr;
    const char* what;
  } cases[] = {
      {7, 0, 0xE1, "white"},
      {0, 0, 0x01, "black"},
      {1, 0, 0x21, "blue"},
      {2, 0, 0x81, "green"},
      {3, 0, 0xA1, "cyan"},
      {4, 0, 0x41, "red"},
      {5, 0, 0x61, "magenta"},
      {6, 0, 0xC1, "yellow"},
      {0, 6, 0xC5, "black on yellow: reverse yellow"},
      {19, 0, 0xA3, "blinking cyan"},
      {16, 3, 0xA7, "blinking reverse cyan"},
      {7, 4, 0xE1, "background plays no part"},
      {8, 5, 0x01, "foreground 8: black, not reverse"},
      {15, 0, 0xE1, "foreground taken mod 8"},
      {23, 2, 0xE3, "blinking white"},
      {0, 1, 0x25, "reverse blue"},
  };
  for (const auto& c : cases) {
    // The attribute is checked twice: as computed, and as it arrives in VRAM with a printed
    // character.
    EXPECT_EQ(Platform::attributeOf(c.fg, c.bg), c.attr) << c.what;
    p.TextColour(c.fg, c.bg);
    p.TextLocate(3, 10);
    p.TextPrint("X", false);
    EXPECT_EQ(attr(3, 10), c.attr) << c.what;
    EXPECT_EQ(word(3, 10), 'X') << c.what;
  }
}

TEST_F(TextTest, TwoByteCharactersTakeTwoCellsExceptTheMachinesOneCellRows) {
  struct Case {
    uint16_t sjis;
    int cells;
  } cases[] = {{0x82A0, 2}, {0x889F, 2}, {0x8540, 1}, {0x8660, 1}, {0x869E, 1}, {0x86A2, 2}, {0x84A0, 2}};
  for (const auto& c : cases) {
    p.ClearText();
    p.TextLocate(5, 7);
    // High byte first, as the two bytes stand in a Shift-JIS string.
    std::string text{char(c.sjis >> 8), char(c.sjis & 0xFF)};
    p.TextPrint(text + "A", false);
    uint16_t w = machine::vramWordOfSjis(c.sjis);
    EXPECT_EQ(word(5, 7), w) << std::hex << c.sjis;
    if (c.cells == 2) {
      // The right half repeats the character's word with bit 7 set.
      EXPECT_EQ(word(5, 8), w | 0x0080) << std::hex << c.sjis;
    }
    // The A that follows shows how far the character advanced: for 82A0h it lands in column 9 and
    // leaves the cursor in 10, for 8540h in 8 and 9.
    EXPECT_EQ(word(5, 7 + c.cells), 'A') << std::hex << c.sjis;
    EXPECT_EQ(p.cursorColumn(), 7 + c.cells + 1) << std::hex << c.sjis;
    EXPECT_EQ(p.TextCellCode(5, 7), c.sjis) << std::hex << c.sjis;
    if (c.cells == 2) {
      // A right half has no code of its own; the negative result tells it from a character.
      EXPECT_LT(p.TextCellCode(5, 8), 0) << std::hex << c.sjis;
    }
    EXPECT_EQ(p.TextCellCode(5, 7 + c.cells), 'A');
  }
}

TEST_F(TextTest, CellCodesOfOneByteCharacters) {
  p.TextLocate(1, 1);
  p.TextPrint("a\xB1 *", false);  // B1h: a half-width katakana, one byte
  EXPECT_EQ(p.TextCellCode(1, 1), 'a');
  EXPECT_EQ(p.TextCellCode(1, 2), 0xB1);
  EXPECT_EQ(p.TextCellCode(1, 3), ' ');
  EXPECT_EQ(p.TextCellCode(1, 4), '*');
  EXPECT_EQ(p.TextCellCode(1, 5), ' ');  // a cleared cell
}

TEST_F(TextTest, ClearTextEmptiesEveryCellAndHomesTheCursor) {
  // Reverse red is current when the screen is cleared, yet the cells must come out white.
  p.TextColour(0, 4);
  p.TextLocate(12, 40);
  p.TextPrint("XYZ", false);
  p.ClearText();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(word(r, c), 0x20);
      ASSERT_EQ(attr(r, c), 0xE1);
    }
  EXPECT_EQ(p.cursorRow(), 1);
  EXPECT_EQ(p.cursorColumn(), 1);
}

TEST_F(TextTest, LineEndMovesDownAndScrollsAtTheLastRow) {
  p.TextLocate(1, 5);
  p.TextPrint("top", true);
  EXPECT_EQ(p.cursorRow(), 2);
  EXPECT_EQ(p.cursorColumn(), 1);
  p.TextLocate(24, 1);
  // The line end after row 24 only moves the cursor to row 25. The one after row 25 has no row
  // below, so the text moves up by one and the cursor stays on the blank last row.
  p.TextPrint("row24", true);
  p.TextPrint("row25", true);  // scrolls
  EXPECT_EQ(p.cursorRow(), 25);
  EXPECT_EQ(p.cursorColumn(), 1);
  EXPECT_EQ(rowText(23, 1, 5), "row24");
  EXPECT_EQ(rowText(24, 1, 5), "row25");
  EXPECT_EQ(rowText(25, 1, 5), "     ");
  EXPECT_EQ(rowText(1, 5, 3), "   ");  // the top row went away
}

TEST_F(TextTest, FullRowsWrapOnlyWhenMoreFollows) {
  // Ten characters fill columns 71 to 80 exactly. The wrap waits for a further character; wrapping
  // at once would scroll the screen here.
  p.TextLocate(25, 71);
  p.TextPrint("0123456789", false);  // ends in the last cell: no scroll
  EXPECT_EQ(rowText(25, 71, 10), "0123456789");
  EXPECT_EQ(p.cursorRow(), 25);
  p.TextLocate(3, 80);
  p.TextPrint("\x82\xA0", false);  // a two-cell character does not fit in column 80
  EXPECT_EQ(word(3, 80), 0x20);
  EXPECT_EQ(word(4, 1), machine::vramWordOfSjis(0x82A0));
  EXPECT_EQ(p.cursorRow(), 4);
  EXPECT_EQ(p.cursorColumn(), 3);
  p.TextLocate(6, 79);
  p.TextPrint("abc", false);
  EXPECT_EQ(rowText(6, 79, 2), "ab");
  EXPECT_EQ(rowText(7, 1, 1), "c");
}

TEST_F(TextTest, PrintedNumbersHaveSignAndTrailingSpace) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, " 0 "}, {-3, "-3 "}, {9, " 9 "}, {12345, " 12345 "}, {-32768, "-32768 "},
               {99999999, " 99999999 "}, {INT32_MIN, "-2147483648 "}};
  for (const auto& c : cases) {
    p.ClearText();
    p.TextLocate(2, 2);
    p.TextPrintNumber(c.value, false);
    std::string want = c.text;
    // One cell more than the text is compared, to catch anything written after the trailing space.
    EXPECT_EQ(rowText(2, 2, int(want.size()) + 1), want + " ") << c.value;
    EXPECT_EQ(p.cursorColumn(), 2 + int(want.size())) << c.value;
  }
}

// Values fill the runs in order, and a minus sign counts towards the width: -5 in three places is
// " -5".
TEST_F(TextTest, FormattedPrintRightAlignsEachRunOfHashes) {
  struct Case {
    const char* format;
    std::vector<int32_t> values;
    const char* text;
  } cases[] = {
      {"LOCATE X=## Y=##", {5, 12}, "LOCATE X= 5 Y=12"},
      {"########", {1234}, "    1234"},
      {"#/#", {7, 0}, "7/0"},
      {"## #", {123, 4}, "123 4"},      // wider than its field: written whole
      {"N=###", {-5}, "N= -5"},
      {"A## B##", {1}, "A 1 B##"},       // no value left for a field
  };
  for (const auto& c : cases) {
    p.ClearText();
    p.TextLocate(1, 1);
    p.TextPrintFormatted(c.format, c.values);
    std::string want = c.text;
    EXPECT_EQ(rowText(1, 1, int(want.size()) + 1), want + " ") << c.format;
  }
}

TEST_F(TextTest, LocateMovesTheHardwareCursorAndKeepsOmittedSettings) {
  p.TextLocate(10, 20, 1, 3, 12);
  EXPECT_TRUE(m.display.cursor.shown);
  // Two bytes a cell: row 10, column 20 is (720 + 19) * 2 = 1478.
  EXPECT_EQ(m.display.cursor.offset, (9 * 80 + 19) * 2);
  EXPECT_EQ(m.display.cursor.firstLine, 3);
  EXPECT_EQ(m.display.cursor.lastLine, 12);
  p.TextLocate(2, 3);
  EXPECT_TRUE(m.display.cursor.shown);
  EXPECT_EQ(m.display.cursor.firstLine, 3);
  p.TextPrint("ab", false);
  // Printing carries the hardware cursor along: two characters from column 3 leave it on column 5.
  EXPECT_EQ(m.display.cursor.offset, (1 * 80 + 4) * 2);
  p.TextLocate(2, 3, 0);
  EXPECT_FALSE(m.display.cursor.shown);
}

TEST_F(TextTest, OutOfRangeValuesRaiseIllegalFunctionCall) {
  recordErrors();
  p.TextLocate(0, 1);
  p.TextLocate(26, 1);
  p.TextLocate(1, 81);
  p.TextLocate(1, 1, 2);
  p.TextColour(32, 0);
  p.TextColour(7, 8);
  // Six calls, six errors of number 5. The parentheses matter: braces would make a vector of the
  // two numbers 6 and 5.
  EXPECT_EQ(errors, std::vector<int>(6, 5));
  // The refused colours left the current attribute alone.
  EXPECT_EQ(p.textAttribute(), 0xE1);
}

TEST_F(TextTest, InitScreenClearsHidesTheCursorAndShowsPageZero) {
  // The constructor has already initialised the screen, so the state is spoilt first; otherwise
  // the checks would pass even if this second call did nothing.
  m.display.cursor.shown = true;
  m.display.accessPage = m.display.shownPage = 1;
  m.display.plane(0, 2)[100] = 0xFF;
  m.memory.write16(0xA000, 0, 'Q');
  p.InitScreen();
  EXPECT_FALSE(m.display.cursor.shown);
  EXPECT_EQ(p.drawnPage(), 0);
  EXPECT_EQ(p.shownPage(), 0);
  EXPECT_EQ(m.display.plane(0, 2)[100], 0);
  EXPECT_EQ(word(1, 1), 0x20);
}

}  // namespace
}  // namespace tx::platform::testing

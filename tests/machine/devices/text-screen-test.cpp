// Text VRAM cells, two-cell characters and the DOS console over them.
#include <gtest/gtest.h>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

class TextScreenTest : public MachineTest {
 protected:
  TextScreen& t() { return m->text; }
  // The one-byte characters of a row as text ('.' for anything else), trailing spaces cut.
  std::string rowText(int row) {
    std::string s;
    for (int c = 0; c < TextScreen::kCols; ++c) {
      uint16_t w = t().word(row, c);
      s += (w >> 8) == 0 && w >= 0x20 && w < 0x7F ? char(w) : '.';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  void at(int row, int col) { t().setConsoleCursor(row, col); }
};

TEST_F(TextScreenTest, PutCharUsesOneOrTwoCells) {
  struct Case {
    const char* name;
    uint16_t sjis;
    int col;
    int cells;
    // A JIS code is stored with its row less 20h in the low byte and its column in the high byte,
    // and the right half adds 80h to the low byte. 889Fh is JIS 3021h, so the cells hold 2110h and
    // 2190h. Characters of rows 29h to 2Bh in this table take one cell although their code has two
    // bytes.
    uint16_t left, right;  // right: the word expected in col + 1 (checked when cells == 2)
  } cases[] = {
      {"one-byte A", 0x0041, 10, 1, 0x0041, 0},
      {"half-width katakana", 0x00B1, 10, 1, 0x00B1, 0},
      {"katakana a", 0x8341, 10, 2, 0x2205, 0x2285},
      {"kanji", 0x889F, 10, 2, 0x2110, 0x2190},
      {"row 29h A", 0x8560, 10, 1, 0x4109, 0},
      {"row 2Ah first kana", 0x859F, 10, 1, 0x210A, 0},
      {"row 2Bh box piece", 0x8643, 10, 1, 0x240B, 0},
      {"row 2Ch box character", 0x86A2, 10, 2, 0x240C, 0x248C},
      {"two cells at the last column", 0x889F, 79, 1, 0x0020, 0},
      {"single cell at the last column", 0x8560, 79, 1, 0x4109, 0},
      {"not Shift-JIS", 0x8120, 10, 2, 0x0081, 0x0020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t().clear();
    // The result is the number of cells used. A two-cell character at column 79 gives 1 and leaves
    // a blank with the new attribute, and 8120h, which is no valid pair, is shown as its two bytes
    // in separate cells.
    EXPECT_EQ(t().putChar(3, c.col, c.sjis, 0x41), c.cells);
    EXPECT_EQ(t().word(3, c.col), c.left);
    EXPECT_EQ(t().attr(3, c.col), 0x41);
    if (c.cells == 2) {
      EXPECT_EQ(t().word(3, c.col + 1), c.right);
      EXPECT_EQ(t().attr(3, c.col + 1), 0x41);
    } else if (c.col < 79) {
      EXPECT_EQ(t().word(3, c.col + 1), 0x0020) << "the next cell is untouched";
    }
  }
}

TEST_F(TextScreenTest, CellsLiveInTextVram) {
  // Row 1, column 2 is cell 82, so its word is at byte offset 164 of segment A000h and its
  // attribute at the same offset of segment A200h.
  t().setCell(1, 2, 0x2205, 0xC5);
  EXPECT_EQ(m->memory.read16(0xA000, 2 * (80 + 2)), 0x2205);
  EXPECT_EQ(m->memory.read8(0xA200, 2 * (80 + 2)), 0xC5);
  // The memory switches above A3FE0h survive a clear.
  m->memory.write8(0xA3FE2, 0x5A);
  t().clear();
  EXPECT_EQ(m->memory.read8(0xA3FE2), 0x5A);
  EXPECT_EQ(t().word(24, 79), 0x0020);
  EXPECT_EQ(t().attr(24, 79), TextScreen::kDefaultAttr);
}

TEST_F(TextScreenTest, ScrollUpMovesOnlyTheRegion) {
  for (int r = 0; r < 25; ++r) t().setCell(r, 0, uint16_t('a' + r), uint8_t(r));
  // Each row gets its own letter and attribute, so a row that moved can be told from one that
  // stayed. Both bounds of scrollUp are inclusive: row 5 takes row 6, row 9 takes row 10, row 10
  // is blanked, and rows 4 and 11 keep their content.
  t().scrollUp(5, 10);
  EXPECT_EQ(t().word(4, 0), 'a' + 4);
  EXPECT_EQ(t().word(5, 0), 'a' + 6);
  EXPECT_EQ(t().attr(5, 0), 6) << "attributes move with the characters";
  EXPECT_EQ(t().word(9, 0), 'a' + 10);
  EXPECT_EQ(t().word(10, 0), 0x0020);
  EXPECT_EQ(t().word(11, 0), 'a' + 11);
}

TEST_F(TextScreenTest, ConsoleHandlesLineControlsAndKeepsTheBiosCursor) {
  struct Case {
    const char* name;
    const char* bytes;
    int startCol;
    const char* row0;
    // The cursor after the write, counted from 0, while positions in escape sequences count from
    // 1. ESC[2;5H goes to row 1, column 4, and the Z printed there moves the cursor to column 5.
    int row, col;
  } cases[] = {
      {"CR LF", "AB\r\nC", 0, "AB", 1, 1},
      {"LF keeps the column", "AB\nC", 0, "AB", 1, 3},
      {"BS moves back", "ABC\b\bx", 0, "AxC", 0, 2},
      {"BS stops at column 0", "\b\bA", 0, "A", 0, 1},
      {"TAB to the next stop", "A\tB", 0, "A       B", 0, 9},
      {"TAB from a stop", "\tB", 8, "                B", 0, 17},
      {"erase to line end", "ABCDEF\x1b[3D\x1b[K", 0, "ABC", 0, 3},
      {"position", "\x1b[2;5HZ", 0, "", 1, 5},
      {"position defaults", "AB\x1b[HZ", 0, "ZB", 0, 1},
      {"clear with ESC[2J", "ABC\x1b[2JQ", 0, "Q", 0, 1},
      {"clear with ESC*", "ABC\x1b*Q", 0, "Q", 0, 1},
      {"unknown sequence swallowed", "A\x1b[5nB", 0, "AB", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t().clear();
    at(0, c.startCol);
    t().consoleWrite(c.bytes);
    EXPECT_EQ(rowText(0), c.row0);
    EXPECT_EQ(t().consoleRow(), c.row);
    EXPECT_EQ(t().consoleCol(), c.col);
    // The cursor offset is in bytes, two to a cell: row 1, column 5 gives 170.
    EXPECT_EQ(m->display.cursor.offset, 2 * (c.row * 80 + c.col)) << "the console cursor is the BIOS cursor";
  }
}

TEST_F(TextScreenTest, ConsoleScrollsAtTheBottomRow) {
  t().clear();
  at(0, 0);
  // The first 24 line ends bring the cursor from row 0 to row 24, and the remaining three each
  // scroll the screen by one row.
  for (int i = 0; i < 27; ++i) t().consoleWrite("L" + std::to_string(i) + "\r\n");
  // 27 line ends from row 0: lines 0-2 scrolled off, the cursor on the blank last row.
  EXPECT_EQ(rowText(0), "L3");
  EXPECT_EQ(rowText(23), "L26");
  EXPECT_EQ(rowText(24), "");
  EXPECT_EQ(t().consoleRow(), 24);
  EXPECT_EQ(t().consoleCol(), 0);
}

TEST_F(TextScreenTest, ConsoleWrapsAtTheRightEdge) {
  t().clear();
  at(0, 0);
  t().consoleWrite(std::string(81, 'x'));
  EXPECT_EQ(rowText(0), std::string(80, 'x'));
  EXPECT_EQ(rowText(1), "x");
  EXPECT_EQ(t().consoleCol(), 1);
}

TEST_F(TextScreenTest, ConsoleNeverSplitsATwoCellCharacter) {
  t().clear();
  at(0, 78);
  t().consoleWrite("\x88\x9f\x88\x9f");  // two kanji: the second does not fit in row 0
  EXPECT_EQ(t().word(0, 78), 0x2110);
  EXPECT_EQ(t().word(0, 79), 0x2190);
  EXPECT_EQ(t().word(1, 0), 0x2110);
  EXPECT_EQ(t().word(1, 1), 0x2190);
  EXPECT_EQ(t().consoleCol(), 2);

  t().clear();
  at(0, 79);
  // With one cell left the console moves the whole pair to the next row, where putChar called
  // directly would only blank the cell and report one.
  t().consoleWrite("\x88\x9f");
  EXPECT_EQ(t().word(0, 79), 0x0020) << "left in place, nothing half-drawn";
  EXPECT_EQ(t().word(1, 0), 0x2110);

  t().clear();
  at(0, 79);
  t().consoleWrite("\x85\x60");  // a single-cell character still fits
  EXPECT_EQ(t().word(0, 79), 0x4109);
  // The cursor wraps as soon as column 79 is filled, without waiting for another character.
  EXPECT_EQ(t().consoleRow(), 1);
  EXPECT_EQ(t().consoleCol(), 0);
}

TEST_F(TextScreenTest, ConsoleJoinsAPairSplitAcrossWritesAndShowsALoneLeadByte) {
  t().clear();
  at(0, 0);
  // The lead byte is kept from one consoleWrite to the next. Joined with 41h it is JIS 2522h,
  // which gives the cells 2205h and 2285h.
  t().consoleWrite("\x83");
  // The literal is split because B is a hex digit and would otherwise be taken into the escape.
  t().consoleWrite("\x41" "B");
  EXPECT_EQ(t().word(0, 0), 0x2205);
  EXPECT_EQ(t().word(0, 1), 0x2285);
  EXPECT_EQ(t().word(0, 2), 'B');

  t().clear();
  at(0, 0);
  t().consoleWrite("\x83\r\nA");  // a lead byte without its trail
  // The stray lead byte is shown as a one-byte character, and the CR after it is still obeyed, so
  // A lands at column 0 of row 1.
  EXPECT_EQ(t().word(0, 0), 0x0083);
  EXPECT_EQ(t().word(1, 0), 'A');
}

TEST_F(TextScreenTest, ConsoleBellRingsTheBeeperAndColoursFollowEscM) {
  t().clear();
  at(0, 0);
  t().consoleWrite("\a");
  EXPECT_EQ(host.trace, std::vector<std::string>{"bell"});
  EXPECT_EQ(t().consoleCol(), 0);

  // Attributes build up until they are reset: 31 selects red (41h), 7 keeps the red and adds the
  // reverse bit 04h (45h), and 0 returns to the default. The final 0 also matters for the check of
  // consoleAttr below.
  t().consoleWrite("\x1b[31mR\x1b[7mV\x1b[0mW");
  EXPECT_EQ(t().attr(0, 0), 0x41) << "red";
  EXPECT_EQ(t().attr(0, 1), 0x45) << "red reverse";
  EXPECT_EQ(t().attr(0, 2), TextScreen::kDefaultAttr);
  EXPECT_EQ(t().consoleAttr, TextScreen::kDefaultAttr);
}

}  // namespace
}  // namespace tx::machine::testing

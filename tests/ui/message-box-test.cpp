/*
 * Opens message boxes on the emulated screen and checks frame, position, text and what is left
 * after closing. SetBox has to come first, because OpenBox, BoxText and CloseBox work from the box
 * state kept in g.ui. That state may differ from what was asked: a box is moved to fit the screen
 * and made narrower when memory is short. Box positions count text cells from 1, and a frame
 * character takes two cells.
 */
#include "ui/message-box.h"

#include <gtest/gtest.h>

#include "machine/devices/keyboard.h"
#include "support/ui-fixture.h"
#include "ui/menu-window.h"

namespace tx::game {
namespace {

using namespace testing;

TEST(MessageBox, FramesOfEachStyle) {
  // A box at row 13, column 6, 4 rows of width 30: frame lines of 2*13+4 = 30 cells.
  struct Case {
    int16_t style;
    int topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;  // 0: spaces
  } cases[] = {
      {1, 0x86AE, 0x86A2, 0x86B2, 0x86A4, 0x86B6, 0x86BA},
      {2, 0x86B1, 0x86A3, 0x86B5, 0x86A5, 0x86B9, 0x86BD},
      {0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
  };
  for (const auto& c : cases) {
    Rig r;
    SetBox(r.g, 13, 6, 4, 30, 7, 0, c.style);
    OpenBox(r.g);
    struct Cell {
      // The right edge takes the last two of 30 cells, so it starts at column 6 + 28 = 34. The
      // inside runs from column 8 to 33.
      int row, col, code;
    } cells[] = {{13, 6, c.topLeft}, {13, 8, c.horizontal}, {13, 32, c.horizontal}, {13, 34, c.topRight},
                 {14, 6, c.vertical}, {14, 8, 0x20}, {14, 33, 0x20}, {14, 34, c.vertical},
                 {15, 34, c.vertical}, {16, 6, c.bottomLeft}, {16, 20, c.horizontal}, {16, 34, c.bottomRight}};
    for (const auto& cell : cells) {
      EXPECT_EQ(r.p.TextCellCode(cell.row, cell.col), cell.code) << "style " << c.style << " at " << cell.row << "," << cell.col;
      // The colours 7, 0 given to SetBox show up as attributeOf(0, 7), while the 6, 0 given to
      // BoxText in a later test shows up as attributeOf(6, 0).
      EXPECT_EQ(attrAt(r.m, cell.row, cell.col), platform::Platform::attributeOf(0, 7))
          << "style " << c.style << " at " << cell.row << "," << cell.col;
    }
    EXPECT_EQ(attrAt(r.m, 14, 36), platform::Platform::attributeOf(7, 0)) << "nothing right of the frame";
    EXPECT_TRUE(BoxOpen(r.g));
  }
}

TEST(MessageBox, BoxIsMovedToFitAndAnOddWidthLeavesItsLastColumn) {
  struct Case {
    int16_t row, column, height, width;
    // The size is kept and the position gives way until the box ends at row 23 and column 78 at
    // the latest: 42 cells asked at column 45 move to 37, and 6 rows asked at row 20 move to 18.
    int16_t rowOut, columnOut;
  } cases[] = {
      {13, 6, 9, 40, 13, 6},
      {13, 50, 5, 30, 13, 49},
      {22, 6, 5, 30, 19, 6},
      {20, 45, 6, 42, 18, 37},
  };
  for (const auto& c : cases) {
    Rig r;
    SetBox(r.g, c.row, c.column, c.height, c.width, 7, 0, 2);
    OpenBox(r.g);
    EXPECT_EQ(r.g.ui.box.row, c.rowOut) << c.row << "," << c.column;
    EXPECT_EQ(r.g.ui.box.column, c.columnOut) << c.row << "," << c.column;
    EXPECT_EQ(r.p.TextCellCode(c.rowOut, c.columnOut), 0x86B1);
    EXPECT_EQ(r.p.TextCellCode(c.rowOut + c.height - 1, c.columnOut), 0x86B9);
  }
  Rig r;
  // Two-cell characters cannot fill 31 cells, so the frame covers columns 6 to 35 and the right
  // corner starts at 34.
  SetBox(r.g, 13, 6, 3, 31, 7, 0, 2);
  OpenBox(r.g);
  EXPECT_EQ(r.p.TextCellCode(13, 34), 0x86B5) << "frame of 30 cells";
  EXPECT_EQ(attrAt(r.m, 13, 36), platform::Platform::attributeOf(7, 0)) << "column 36 left as it was";
}

TEST(MessageBox, TextIsPlacedByOffsetOrCentred) {
  struct Case {
    // Rows count from the top frame line. Column offset 0 centres: in 30 cells, 4 bytes start at 6
    // + 13 and 5 bytes at 6 + 12, rounded down. Other offsets count from the left frame, 1 being
    // column 8, and texts too long to centre start there as well.
    int rowOffset, columnOffset;
    std::string text;
    int row, column;
  } cases[] = {
      {1, 0, "ABCD", 14, 6 + 13},
      {2, 0, "ABCDE", 15, 6 + 12},
      {1, 0, std::string(40, 'L'), 14, 8},
      {1, 0, std::string(29, 'M'), 14, 8},
      {3, 1, "X", 16, 8},
      {2, 4, "OK", 15, 11},
  };
  for (const auto& c : cases) {
    Rig r;
    SetBox(r.g, 13, 6, 6, 30, 7, 0, 2);
    OpenBox(r.g);
    BoxText(r.g, c.rowOffset, c.columnOffset, c.text, 6, 0);
    EXPECT_EQ(cells(r.m, c.row, c.column, 1), c.text.substr(0, 1)) << c.text << " offset " << c.columnOffset;
    EXPECT_EQ(attrAt(r.m, c.row, c.column), platform::Platform::attributeOf(6, 0)) << c.text;
    // The cell before the text must not have its colours, which proves that the text starts here
    // and not earlier.
    EXPECT_NE(attrAt(r.m, c.row, c.column - 1), platform::Platform::attributeOf(6, 0)) << c.text;
  }
}

TEST(MessageBox, ClosingPutsEverythingBackAndASecondCloseDoesNothing) {
  Rig r;
  r.withMouse();
  busyScreen(r);
  const Screen before = capture(r.m);
  SetBox(r.g, 13, 6, 9, 40, 7, 0, 2);
  OpenBox(r.g);
  BoxText(r.g, 2, 0, sj("ゲームクリア"), 3, 0);
  EXPECT_FALSE(capture(r.m) == before);
  // The shadow: 5 pixels right and down, graphics colour 0.
  const int px = 8 * 5, py = 16 * 12, pw = 8 * 40, ph = 16 * 9;
  EXPECT_EQ(r.p.GfxPoint(px + pw + 2, py + ph + 2), 0);
  EXPECT_EQ(r.p.GfxPoint(px + 2, py + 2), 0);
  EXPECT_FALSE(r.mouse.shown());
  CloseBox(r.g);
  EXPECT_TRUE(capture(r.m) == before);
  EXPECT_FALSE(BoxOpen(r.g));
  EXPECT_EQ(r.g.ui.boxGfxSave.size(), 1u);
  EXPECT_EQ(r.g.ui.boxTextSave.size(), 1u);
  EXPECT_FALSE(r.mouse.shown()) << "the pointer stays hidden for the caller";
  // Changes a cell where the box stood. A second restore from the saved data would wipe out the
  // 'Z' and show in the comparison.
  r.m.text.setCell(13, 10, 'Z', 0x41);
  const Screen later = capture(r.m);
  CloseBox(r.g);
  EXPECT_TRUE(capture(r.m) == later);
}

TEST(MessageBox, AMenuOverAnOpenBoxKeepsBothScreens) {
  Rig r;
  busyScreen(r);
  const Screen before = capture(r.m);
  SetBox(r.g, 13, 6, 5, 30, 7, 0, 2);
  OpenBox(r.g);
  BoxText(r.g, 2, 0, "NOTICE", 0, 7);
  const Screen withBox = capture(r.m);
  r.press(machine::scan::kReturn);
  // This position overlaps the box, so the menu saves and restores part of it. Box and menu need
  // separate buffers: with a shared one, the screen under the box would be lost before CloseBox
  // runs.
  int16_t selected = 1, row = 12, column = 21;
  std::vector<int16_t> picked;
  const std::vector<platform::Bytes> confirm{"ARE YOU SURE ?", sj("ＯＫ"), sj("ＣＡＮＣＥＬ")};
  EXPECT_EQ(MenuChoose(r.g, confirm, 0, selected, 1, picked, row, column), 1);
  EXPECT_TRUE(capture(r.m) == withBox) << firstDifference(capture(r.m), withBox);
  CloseBox(r.g);
  EXPECT_TRUE(capture(r.m) == before);
}

TEST(MessageBox, ShortOfMemoryTheBoxNarrowsAndAtOneColumnItIsOutOfMemory) {
  Rig r;
  const size_t base = r.p.heapUsed();
  auto bytesFor = [](int width, int height) {
    // The graphics area is 5 pixels larger both ways to include the shadow, and the text area has
    // one more row than the box.
    return size_t(GraphicsSaveWords(8 * width + 5, 16 * height + 5) + 1 + TextSaveWords(width, height + 1) + 1) * 2;
  };
  // Enough for 24 columns at the full height of 5 rows, so the box gives up width. Its right
  // corner then starts at 6 + 22 = 28.
  r.p.setHeapBudget(base + bytesFor(24, 5) + 20);
  busyScreen(r);
  const Screen before = capture(r.m);
  SetBox(r.g, 13, 6, 5, 30, 7, 0, 2);
  OpenBox(r.g);
  EXPECT_EQ(r.g.ui.box.width, 24);
  EXPECT_EQ(r.p.TextCellCode(13, 28), 0x86B5) << "a frame of 24 cells";
  CloseBox(r.g);
  EXPECT_TRUE(capture(r.m) == before);
  EXPECT_EQ(r.p.heapUsed(), base);

  // Too little for even the narrowest box, so narrowing ends in the error.
  r.p.setHeapBudget(base + 40);
  SetBox(r.g, 13, 6, 5, 30, 7, 0, 2);
  EXPECT_THROW(OpenBox(r.g), platform::ProgramEnd);
  EXPECT_EQ(r.p.lastError(), platform::err::kOutOfMemory);
  EXPECT_EQ(r.p.heapUsed(), base);
}

}  // namespace
}  // namespace tx::game

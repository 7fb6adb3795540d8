/*
 * Checks the order in which a spiral visits the cells, the drawing of grid, cell boxes and panels,
 * and the arithmetic that places panels in banks and the pointer in a cell. The drawing tests
 * share ScreenTest, which prepares the screen and the tables, and set the grid geometry before
 * drawing because cell positions and panel size come from it. Capturing takes the panels from page
 * 0, and drawing puts them back in the order of the board. The panel tests therefore capture
 * first, shift lines, draw, and compare with pixels saved in a second GameRig.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/game-screen.h"
#include "puzzle/panel-bank.h"
#include "support/shell-fixture.h"
#include "shell/start-up.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

// Writes the cells as text, so an expected order can be read off the test and a failure shows the
// cells concerned.
std::string cellsText(const std::vector<CellPair>& cells) {
  std::string s;
  for (const auto& c : cells) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  return s;
}

TEST(GridSpiral, SmallGridsInTheirExactOrder) {
  // Eight cells for nine: the centre of an odd grid is not part of the spiral.
  EXPECT_EQ(cellsText(GridSpiral(3)), "(1,1)(2,1)(3,1)(3,2)(3,3)(2,3)(1,3)(1,2)");
  EXPECT_EQ(cellsText(GridSpiral(2)), "(1,1)(2,1)(2,2)(1,2)");
  EXPECT_EQ(cellsText(GridSpiral(4)),
            "(1,1)(2,1)(3,1)(4,1)(4,2)(4,3)(4,4)(3,4)(2,4)(1,4)(1,3)(1,2)"
            "(2,2)(3,2)(3,3)(2,3)");
}

TEST(GridSpiral, EverySizeIsAClockwiseSpiralOfRingsVisitingEachCellOnce) {
  for (int n : kGridSizes) {
    SCOPED_TRACE(n);
    const auto cells = GridSpiral(n);
    std::set<std::pair<int, int>> seen;
    size_t at = 0;
    for (int r = 1; r <= n / 2; ++r) {
      // Ring r has sides of n - 2r + 2 cells, and the four corners must not be counted twice. For
      // n = 5 the rings have 16 and 8 cells, together 24, which is the grid without its centre.
      const int ringCells = 4 * (n - 2 * r + 1);
      // Stops the test here if the list is too short, as the lines below index it without a
      // further check.
      ASSERT_LE(at + size_t(ringCells), cells.size());
      EXPECT_EQ(cells[at], (CellPair{int16_t(r), int16_t(r)})) << "ring " << r << " starts top left";
      int lastHeading = 0;
      for (int i = 0; i < ringCells; ++i) {
        const CellPair c = cells[at + size_t(i)];
        // On the ring's border.
        const int ring = std::min(std::min(int(c.x), int(c.y)), std::min(n + 1 - c.x, n + 1 - c.y));
        // The ring number is the distance to the nearest edge, counted from 1. In a 5 x 5 grid
        // cell (2,4) gives min(2, 4, 4, 2) = 2.
        EXPECT_EQ(ring, r) << cellsText({c});
        EXPECT_TRUE(seen.insert({c.x, c.y}).second) << "twice " << cellsText({c});
        // Each step goes to a neighbour, turning clockwise only: right, then down, then
        // left, then up.
        if (i + 1 < ringCells) {
          const CellPair next = cells[at + size_t(i + 1)];
          EXPECT_EQ(std::abs(next.x - c.x) + std::abs(next.y - c.y), 1) << cellsText({c, next});
          const int heading = next.x > c.x ? 0 : next.y > c.y ? 1 : next.x < c.x ? 2 : 3;
          // Headings are numbered in clockwise order, so within one ring the number may stay or
          // rise but not fall. lastHeading starts again at 0 with the next ring, which sets off to
          // the right once more.
          EXPECT_GE(heading, lastHeading) << cellsText({c, next});
          lastHeading = heading;
        }
      }
      at += size_t(ringCells);
    }
    EXPECT_EQ(at, cells.size());
    // Only the centre of an odd grid is missing.
    EXPECT_EQ(seen.size(), size_t(n * n - n % 2));
    if (n % 2) {
      EXPECT_FALSE(seen.count({n / 2 + 1, n / 2 + 1}));
    }
  }
}

// The rig is declared before g because g refers to the game inside it. The tables are allocated
// here, before a test sets up a board or captures panels.
struct ScreenTest : ::testing::Test {
  GameRig rig;
  Game& g = rig.g;
  ScreenTest() {
    rig.p.InitScreen();
    AllocateTables(g);
  }
  // Tells whether a coordinate lies on a line of the grid, both outer edges included: with panels
  // of 40 and origin 32 these are 32, 72 and so on up to 392.
  bool onGridLine(int v, int origin) { return (v - origin) % g.gs.PanelSize == 0; }
};

TEST_F(ScreenTest, DrawGridOutlinesEveryCellInBlackAndNothingElse) {
  for (int n : {2, 3, 5, 9, 15, 24}) {
    SCOPED_TRACE(n);
    rig.patternPage(0);
    SetGridGeometry(g.gs, n);
    // Selects page 1 for drawing and showing, so the checks below prove that DrawGrid itself goes
    // back to page 0.
    rig.p.SelectPages(1, 1);
    DrawGrid(g);
    EXPECT_EQ(rig.p.drawnPage(), 0);
    EXPECT_EQ(rig.p.shownPage(), 0);
    GameRig reference;
    reference.patternPage(0);
    // The scan reaches 8 pixels beyond the picture area at the top and left and up to 7 at the
    // bottom and right, so a line drawn too long is caught as well.
    for (int y = 20; y < 396; ++y) {
      for (int x = 24; x < 400; ++x) {
        const bool inArea = x >= 32 && x <= 392 && y >= 28 && y <= 388;
        const bool line = inArea && (onGridLine(x, 32) || onGridLine(y, 28));
        const int expected = line ? 0 : reference.pixel(0, x, y);
        ASSERT_EQ(rig.pixel(0, x, y), expected) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(ScreenTest, DrawCellBoxOutlinesOneCellIncludingTheSharedBorders) {
  SetGridGeometry(g.gs, 8);  // 45 pixels
  rig.p.ClearGraphics();
  // Row and column count from 0: the left edge is 32 + 1 * 45 = 77 and the top edge 28 + 2 * 45 =
  // 118.
  DrawCellBox(g, 2, 1, 12);  // row 2, column 1: (77, 118)-(122, 163)
  // Runs to 45 inclusive because the box is 46 pixels wide: its right and bottom edges lie on the
  // first pixels of the neighbouring cells.
  for (int i = 0; i <= 45; ++i) {
    EXPECT_EQ(rig.pixel(0, 77 + i, 118), 12);
    EXPECT_EQ(rig.pixel(0, 77 + i, 163), 12);
    EXPECT_EQ(rig.pixel(0, 77, 118 + i), 12);
    EXPECT_EQ(rig.pixel(0, 122, 118 + i), 12);
  }
  EXPECT_EQ(rig.pixel(0, 78, 119), 0);
  EXPECT_EQ(rig.pixel(0, 76, 118), 0);
  EXPECT_EQ(rig.pixel(0, 123, 163), 0);
  DrawCellBox(g, 2, 1, 0);
  EXPECT_EQ(rig.pixel(0, 100, 118), 0);
}

TEST(PanelPlace, NTwoUsesAllThreeBanksUpToWord16563) {
  // In bank 1 a panel starts at its number times the panel length, so panel 1 starts at 8282 and
  // not at 0. The other two banks are filled from 0. The last word used is 8282 + 8282 - 1 =
  // 16563.
  EXPECT_EQ(PanelPlaceOf(2, 8282, 1), (PanelPlace{1, 8282}));
  EXPECT_EQ(PanelPlaceOf(2, 8282, 2), (PanelPlace{2, 0}));
  EXPECT_EQ(PanelPlaceOf(2, 8282, 3), (PanelPlace{3, 0}));
  EXPECT_EQ(PanelPlaceOf(2, 8282, 4), (PanelPlace{3, 8282}));
}

TEST(PanelPlace, EverySizeFitsItsBanksWithoutOverlap) {
  int highest = 0;
  for (int n : kGridSizes) {
    SCOPED_TRACE(n);
    const int words = PanelWordsFor(PanelSizeFor(n));
    // One flag for each word of each bank, set as panels claim their words, so a word claimed
    // twice is found.
    std::vector<std::vector<bool>> used(3, std::vector<bool>(kPanelBankWords, false));
    for (int p = 1; p <= n * n; ++p) {
      const PanelPlace at = PanelPlaceOf(n, words, p);
      ASSERT_GE(at.bank, 1);
      ASSERT_LE(at.bank, 3);
      ASSERT_GE(at.first, 0);
      ASSERT_LE(at.first + words - 1, 16600) << "panel " << p;
      highest = std::max(highest, at.first + words - 1);
      // Banks in panel order: the first third, the second, the rest.
      const int area = n * n;
      // Integer division decides where the banks change. For n = 5 the area is 25: panels 1 to 8
      // go to bank 1, 9 to 16 to bank 2 and the remaining nine to bank 3.
      const int expectedBank = 3 * p <= area ? 1 : (p <= 2 * area / 3 ? 2 : 3);
      EXPECT_EQ(at.bank, expectedBank) << "panel " << p;
      for (int w = at.first; w < at.first + words; ++w) {
        ASSERT_FALSE(used[size_t(at.bank - 1)][size_t(w)]) << "panel " << p << " overlaps at " << w;
        used[size_t(at.bank - 1)][size_t(w)] = true;
      }
    }
  }
  EXPECT_EQ(highest, 16563);
}

TEST_F(ScreenTest, CapturedPanelsDrawnInBoardOrderShowTheirHomePixels) {
  for (int n : kGridSizes) {
    SCOPED_TRACE(n);
    rig.patternPage(0);
    SetGridGeometry(g.gs, n);
    InitBoard(g);
    DrawGrid(g);
    CapturePanels(g);
    GameRig original;
    // Saved after DrawGrid, since the captured panels carry their grid lines with them.
    for (int y = 28; y < 388; ++y)
      for (int x = 32; x < 392; ++x) original.setPixel(0, x, y, rig.pixel(0, x, y));
    // Scramble by whole-line rotations.
    ShiftRowLeft(g, 1);
    ShiftColumnDown(g, n);
    ShiftRowRight(g, n / 2 + 1);
    ShiftColumnUp(g, 1);
    // With the page cleared, what is compared below can come only from the captured panels.
    rig.p.ClearGraphics();
    DrawBoard(g);
    const int size = g.gs.PanelSize;
    // Samples each panel at about eight points each way instead of at all its pixels: size 180
    // gives steps of 25. The lower limit of 1 keeps the loops moving for a size below 7.
    const int step = std::max(1, size / 7);
    for (int y = 1; y <= n; ++y) {
      for (int x = 1; x <= n; ++x) {
        const int panel = g.Board(x, y);
        // Turns a panel number into its home cell, from 1. For n = 3, panel 6 belongs at column 5
        // % 3 + 1 = 3, row 5 / 3 + 1 = 2.
        const int hx = (panel - 1) % n + 1, hy = (panel - 1) / n + 1;
        for (int j = 0; j < size; j += step)
          for (int i = 0; i < size; i += step)
            ASSERT_EQ(rig.pixel(0, CellLeft(g.gs, x) + i, CellTop(g.gs, y) + j),
                      original.pixel(0, CellLeft(g.gs, hx) + i, CellTop(g.gs, hy) + j))
                << "cell " << x << "," << y << " panel " << panel << " at " << i << "," << j;
      }
    }
  }
}

TEST_F(ScreenTest, DrawLineRedrawsOnlyItsLine) {
  rig.patternPage(0);
  SetGridGeometry(g.gs, 6);
  InitBoard(g);
  CapturePanels(g);
  struct Case {
    int direction, line;
  };
  for (const Case c : {Case{kLeft, 2}, Case{kDown, 5}}) {
    SCOPED_TRACE(c.direction);
    InitBoard(g);
    rig.p.ClearGraphics();
    DrawBoard(g);
    if (c.direction == kLeft) {
      ShiftRowLeft(g, c.line);
    } else {
      ShiftColumnDown(g, c.line);
    }
    // At this point the board has been shifted but the screen still shows home order, so the copy
    // serves both as the old picture and as the source of each panel's home pixels.
    GameRig before;
    for (int y = 28; y < 388; ++y)
      for (int x = 32; x < 392; ++x) before.setPixel(0, x, y, rig.pixel(0, x, y));
    DrawLine(g, c.direction, c.line);
    for (int y = 1; y <= 6; ++y) {
      for (int x = 1; x <= 6; ++x) {
        const bool inLine = c.direction == kLeft ? y == c.line : x == c.line;
        const int px = CellLeft(g.gs, x) + 30, py = CellTop(g.gs, y) + 30;
        const int panel = g.Board(x, y);
        const int hx = (panel - 1) % 6 + 1, hy = (panel - 1) / 6 + 1;
        // Cells on the redrawn line must show the panel they now hold; the others must keep the
        // pixels they had. The sample point, 30 pixels in, is the middle of a 60-pixel panel.
        const int expected = inLine ? before.pixel(0, CellLeft(g.gs, hx) + 30, CellTop(g.gs, hy) + 30)
                                    : before.pixel(0, px, py);
        EXPECT_EQ(rig.pixel(0, px, py), expected) << "cell " << x << "," << y;
      }
    }
  }
}

TEST(CellMiddle, HalvesRoundToEven) {
  struct Case {
    int origin, index, size, expected;
  };
  const std::vector<Case> cases = {
      {32, 0, 45, 54}, {32, 1, 45, 100}, {32, 2, 45, 144}, {28, 0, 45, 50}, {28, 1, 45, 96},
      {32, 0, 40, 52}, {32, 8, 40, 372}, {32, 0, 15, 40},  {32, 1, 15, 54}, {28, 23, 15, 380},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellMiddle(c.origin, c.index, c.size), c.expected)
        << c.origin << " + " << c.index << " * " << c.size << " + half";
  }
}

TEST_F(ScreenTest, PointerToCellMovesThePointerOnlyWithAMouse) {
  SetGridGeometry(g.gs, 8);
  PointerToCell(g, 1, 0);
  EXPECT_TRUE(rig.mouse.calls.empty());
  rig.withMouse();
  PointerToCell(g, 1, 0);  // row 1, column 0
  const auto moves = rig.mouse.callsOf(4);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].cx, 54);
  // Row 1 gives 28 + 45 + 22.5 = 95.5, rounded to the even 96; cx carries x and dx carries y.
  EXPECT_EQ(moves[0].dx, 96);
}

}  // namespace
}  // namespace tx::game

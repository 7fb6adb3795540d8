/*
 * Checks the board rules on the game state alone: numbering, line shifts, cursor moves, the solved
 * test and the grid geometry. A test sets a size and a solved board through start, shifts lines
 * directly or through MovePanel, then compares lines or the whole playing field. Board cells count
 * from 1 with the column first, while the cursor counts from 0, so the panel under the cursor is
 * Board(CursorX + 1, CursorY + 1). Cells just outside the playing field are used by the shifts and
 * must not count as part of the puzzle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "support/shell-fixture.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

struct BoardTest : ::testing::Test {
  GameRig rig;
  // Refers into rig, so it has to be declared after it: members are initialised in order of
  // declaration.
  Game& g = rig.g;
  void start(int n) {
    // The size goes in first, because InitBoard is given none and works from the game state.
    SetGridGeometry(g.gs, n);
    InitBoard(g);
  }
  std::vector<int> row(int y) {
    std::vector<int> v;
    for (int x = 1; x <= g.gs.GridSize; ++x) v.push_back(g.Board(x, y));
    return v;
  }
  std::vector<int> column(int x) {
    std::vector<int> v;
    for (int y = 1; y <= g.gs.GridSize; ++y) v.push_back(g.Board(x, y));
    return v;
  }
  // Leaves out the cells around the field, where shifts leave spilled panels that would upset a
  // comparison.
  std::vector<int> playingCells() {
    std::vector<int> v;
    for (int y = 1; y <= g.gs.GridSize; ++y)
      for (int x = 1; x <= g.gs.GridSize; ++x) v.push_back(g.Board(x, y));
    return v;
  }
};

TEST_F(BoardTest, InitBoardNumbersByRowsAndIsSolved) {
  start(3);
  EXPECT_EQ(row(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(row(2), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(row(3), (std::vector<int>{7, 8, 9}));
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(g.SolvedBoard(x, y), (y - 1) * 3 + x);
  EXPECT_TRUE(CheckSolved(g));
  EXPECT_EQ(g.gs.MatchCount, 9);
}

// The spill cell lies just outside the line, at the end the panels move away from, and keeps a
// copy of the panel that wrapped round. Row 2 left turns 4 5 6 into 5 6 4 with 4 in cell (4, 2);
// row 2 right gives 6 4 5 with 6 in cell (0, 2).
TEST_F(BoardTest, ShiftsRotateOneLineAndUseTheirSpillCell) {
  using Shift = std::function<void(Game&, int)>;
  struct Case {
    const char* name;
    Shift shift;
    bool isRow;
    int line;
    std::vector<int> expected;
    int spillX, spillY, spillValue;
  };
  const std::vector<Case> cases = {
      {"row 2 left", ShiftRowLeft, true, 2, {5, 6, 4}, 4, 2, 4},
      {"row 2 right", ShiftRowRight, true, 2, {6, 4, 5}, 0, 2, 6},
      {"column 1 up", ShiftColumnUp, false, 1, {4, 7, 1}, 1, 4, 1},
      {"column 1 down", ShiftColumnDown, false, 1, {7, 1, 4}, 1, 0, 7},
      {"row 3 left", ShiftRowLeft, true, 3, {8, 9, 7}, 4, 3, 7},
      {"column 3 down", ShiftColumnDown, false, 3, {9, 3, 6}, 3, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(3);
    c.shift(g, c.line);
    EXPECT_EQ(c.isRow ? row(c.line) : column(c.line), c.expected);
    EXPECT_EQ(g.Board(c.spillX, c.spillY), c.spillValue);
    // Every other line of the playing field is untouched.
    for (int k = 1; k <= 3; ++k) {
      if (k == c.line) continue;
      for (int i = 1; i <= 3; ++i) {
        // k picks the line and i the place along it, so the coordinates trade roles between rows
        // and columns.
        const int x = c.isRow ? i : k, y = c.isRow ? k : i;
        EXPECT_EQ(g.Board(x, y), g.SolvedBoard(x, y)) << "cell " << x << "," << y;
      }
    }
  }
}

TEST_F(BoardTest, OppositeShiftsUndoEachOther) {
  start(3);
  ShiftRowLeft(g, 2);
  ShiftRowRight(g, 2);
  EXPECT_EQ(row(2), (std::vector<int>{4, 5, 6}));
  ShiftColumnUp(g, 1);
  ShiftColumnDown(g, 1);
  EXPECT_EQ(column(1), (std::vector<int>{1, 4, 7}));
}

TEST_F(BoardTest, NRotationsOfALineRestoreTheBoardForEverySize) {
  using Shift = std::function<void(Game&, int)>;
  const std::vector<std::pair<const char*, Shift>> shifts = {
      {"left", ShiftRowLeft}, {"right", ShiftRowRight}, {"up", ShiftColumnUp}, {"down", ShiftColumnDown}};
  for (int n : kGridSizes) {
    for (const auto& [name, shift] : shifts) {
      SCOPED_TRACE(std::to_string(n) + " " + name);
      start(n);
      const auto solved = playingCells();
      // A line that exists for any size: 2 of 2, 2 of 3, 13 of 24.
      const int line = n / 2 + 1;
      for (int i = 0; i < n; ++i) {
        shift(g, line);
        // An early return to the solved order would mean a shift that skips or loses panels; only
        // the nth may restore it.
        if (i < n - 1) {
          EXPECT_NE(playingCells(), solved);
        }
      }
      EXPECT_EQ(playingCells(), solved);
    }
  }
}

// The cursor runs from 0 to n - 1, so in a 9 x 9 grid down and right are refused at 8. Direction 0
// is no direction and is refused anywhere. A refusal leaves cursor, count and board alone.
TEST_F(BoardTest, MovePanelRefusesAtTheEdgeItWouldCross) {
  struct Case {
    int n, cx, cy, direction;
    bool moves;
    int toX, toY;
  };
  const std::vector<Case> cases = {
      {3, 1, 0, kUp, false, 1, 0},    {3, 1, 1, kUp, true, 1, 0},     {3, 1, 2, kDown, false, 1, 2},
      {3, 1, 1, kDown, true, 1, 2},   {3, 0, 1, kLeft, false, 0, 1},  {3, 1, 1, kLeft, true, 0, 1},
      {3, 2, 1, kRight, false, 2, 1}, {3, 1, 1, kRight, true, 2, 1},  {9, 8, 8, kDown, false, 8, 8},
      {9, 8, 8, kRight, false, 8, 8}, {9, 0, 0, kDown, true, 0, 1},   {9, 4, 4, 0, false, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " cursor " + std::to_string(c.cx) + "," + std::to_string(c.cy) +
                 " direction " + std::to_string(c.direction));
    start(c.n);
    g.gs.CursorX = int16_t(c.cx);
    g.gs.CursorY = int16_t(c.cy);
    g.gs.MoveCount = 7;
    // Taken before the move, to see afterwards that the same panel is under the cursor's new
    // place.
    const int panel = g.Board(c.cx + 1, c.cy + 1);
    const auto before = playingCells();
    EXPECT_EQ(MovePanel(g, c.direction), c.moves);
    EXPECT_EQ(g.gs.CursorX, c.toX);
    EXPECT_EQ(g.gs.CursorY, c.toY);
    EXPECT_EQ(g.gs.MoveCount, c.moves ? 8 : 7);
    if (c.moves) {
      // The panel travels with the cursor.
      EXPECT_EQ(g.Board(c.toX + 1, c.toY + 1), panel);
    } else {
      EXPECT_EQ(playingCells(), before);
    }
  }
}

TEST_F(BoardTest, MovePanelShiftsTheWholeLineOfTheSelectedPanel) {
  start(4);
  // The cursor is on panel 10. The first move takes both to column 1, so the second turns that
  // column and not column 2.
  g.gs.CursorX = 1;
  g.gs.CursorY = 2;  // row 3: 9 10 11 12
  ASSERT_TRUE(MovePanel(g, kLeft));
  EXPECT_EQ(row(3), (std::vector<int>{10, 11, 12, 9}));
  ASSERT_TRUE(MovePanel(g, kUp));  // column 1: 1 5 10 13 -> 5 10 13 1
  EXPECT_EQ(column(1), (std::vector<int>{5, 10, 13, 1}));
  EXPECT_EQ(g.gs.CursorX, 0);
  EXPECT_EQ(g.gs.CursorY, 1);
}

TEST_F(BoardTest, TwoByTwoMovesExchangeTheTwoPanelsOfTheLine) {
  start(2);
  // The second move acts where the first left the cursor: after right it is in column 2, which
  // holds 1 over 4 and becomes 4 over 1.
  g.gs.CursorX = 0;
  g.gs.CursorY = 0;
  ASSERT_TRUE(MovePanel(g, kRight));
  EXPECT_EQ(row(1), (std::vector<int>{2, 1}));
  ASSERT_TRUE(MovePanel(g, kDown));
  EXPECT_EQ(column(2), (std::vector<int>{4, 1}));
}

TEST_F(BoardTest, MoveCountHoldsAtItsLimit) {
  start(3);
  // Starting at the left edge leaves room for two moves to the right.
  g.gs.CursorX = 0;
  g.gs.CursorY = 1;
  g.gs.MoveCount = kMoveCountLimit - 1;
  ASSERT_TRUE(MovePanel(g, kRight));
  EXPECT_EQ(g.gs.MoveCount, 99'999'999);
  // At the limit the panel still moves and the call succeeds; only the count stands still.
  ASSERT_TRUE(MovePanel(g, kRight));
  EXPECT_EQ(g.gs.MoveCount, 99'999'999);
}

TEST_F(BoardTest, CheckSolvedFindsTheHomeOfThePanelUnderTheCursor) {
  start(3);
  // Panel 5 on cell (1, 1), panel 1 on (2, 2).
  std::swap(g.Board(1, 1), g.Board(2, 2));
  g.gs.CursorX = 0;
  g.gs.CursorY = 0;
  EXPECT_FALSE(CheckSolved(g));
  // The home is a board cell, counted from 1. Panel 5 sits under the cursor and belongs in column
  // (5 - 1) % 3 + 1 = 2, row (5 - 1) / 3 + 1 = 2.
  EXPECT_EQ(g.gs.HintHome, (CellPair{2, 2}));
  // The swap puts two of the nine panels out of place.
  EXPECT_EQ(g.gs.MatchCount, 7);
  g.gs.CursorX = 2;
  g.gs.CursorY = 2;
  CheckSolved(g);
  // A panel already at home, here 9, gets its own cell.
  EXPECT_EQ(g.gs.HintHome, (CellPair{3, 3}));
}

TEST_F(BoardTest, MatchCountCountsPlayingCellsOnly) {
  start(5);
  // Fills lines beside and beyond the 5 x 5 field with values no panel has; a count that strayed
  // outside, or a solved test that compared these cells, would fail.
  for (int i = 0; i <= 26; ++i) {
    for (int j : {0, 6, 7, 26}) {
      g.Board(i, j) = -1;
      g.Board(j, i) = 999;
    }
  }
  EXPECT_TRUE(CheckSolved(g));
  EXPECT_EQ(g.gs.MatchCount, 25);
  ShiftRowLeft(g, 3);
  EXPECT_FALSE(CheckSolved(g));
  // Turning one line displaces all five of its panels: 25 - 5.
  EXPECT_EQ(g.gs.MatchCount, 20);
}

TEST_F(BoardTest, GeometryOfEverySize) {
  struct Case {
    int n, panelSize, panelWords;
  };
  const std::vector<Case> cases = {{2, 180, 8282}, {3, 120, 3602}, {4, 90, 2162}, {5, 72, 1298}, {6, 60, 962},
                                   {8, 45, 542},   {9, 40, 402},   {10, 36, 362}, {12, 30, 242}, {15, 24, 146},
                                   {18, 20, 122},  {20, 18, 110},  {24, 15, 62}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Set before the geometry, which multiplies the size by the level to get the shuffle steps: 2
    // gives 6, 24 gives 72.
    g.gs.Level = 3;
    SetGridGeometry(g.gs, c.n);
    EXPECT_EQ(g.gs.PanelSize, c.panelSize);
    // The expected figures follow ceil(size / 8) * size * 2 + 2: for 45 that is 6 * 45 * 2 + 2 =
    // 542.
    EXPECT_EQ(g.gs.PanelWords, c.panelWords);
    EXPECT_EQ(g.gs.ShuffleSteps, c.n * 3);
    EXPECT_EQ(c.n * c.panelSize, 360);
    // Cell and pixel mappings agree: every pixel of cell (x, y) maps back to it.
    for (int x = 1; x <= c.n; x += std::max(1, c.n / 4)) {
      // CellLeft takes a column counted from 1 and PixelToColumn returns one counted from 0, hence
      // x - 1. The cell's first and last pixels are tried, where an error of one would show.
      EXPECT_EQ(PixelToColumn(g.gs, CellLeft(g.gs, x)), x - 1);
      EXPECT_EQ(PixelToColumn(g.gs, CellLeft(g.gs, x) + c.panelSize - 1), x - 1);
      EXPECT_EQ(PixelToRow(g.gs, CellTop(g.gs, x) + c.panelSize - 1), x - 1);
    }
  }
}

}  // namespace
}  // namespace tx::game

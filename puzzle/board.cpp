/*
 * Holds the puzzle's rules on a 1-based N x N table with a spare cell at both ends of each line.
 * SetGridGeometry must come first, since the numbering, moves and pixel arithmetic read the sizes
 * it stores. A move rotates a whole row or column and carries the cursor along; CheckSolved then
 * compares Board with SolvedBoard.
 */
#include "puzzle/board.h"

#include "shell/state/game.h"

namespace tx::game {

int PanelSizeFor(int gridSize) { return gridSize > 0 ? kAreaSide / gridSize : 0; }

// Each pixel row is rounded up to whole bytes and taken four times, and the 5 adds two further
// words. Side 45 gives 6 * 45 * 4 = 1080 bytes, so 542 words.
int PanelWordsFor(int panelSize) { return ((panelSize + 7) / 8 * panelSize * 4 + 5) / 2; }

void SetGridGeometry(GameState& gs, int gridSize) {
  gs.GridSize = int16_t(gridSize);
  // Level must already hold the new value here: size 4 at level 3 gives 12 steps.
  gs.ShuffleSteps = int16_t(gs.GridSize * gs.Level);
  gs.PanelSize = int16_t(PanelSizeFor(gridSize));
  gs.PanelWords = int16_t(PanelWordsFor(gs.PanelSize));
}

void InitBoard(Game& g) {
  const int n = g.gs.GridSize;
  int16_t counter = 1;
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x <= n; ++x) {
      g.Board(x, y) = counter;
      g.SolvedBoard(x, y) = counter;
      ++counter;
    }
  }
}

// The first cell is parked at N + 1 and the loop brings it back in as cell N: 1 2 3 becomes 2 3 1.
void ShiftRowLeft(Game& g, int y) {
  const int n = g.gs.GridSize;
  BoardTable& b = g.Board;
  b(n + 1, y) = b(1, y);
  for (int x = 2; x <= n + 1; ++x) b(x - 1, y) = b(x, y);
}

void ShiftRowRight(Game& g, int y) {
  const int n = g.gs.GridSize;
  BoardTable& b = g.Board;
  b(0, y) = b(n, y);
  // Runs downwards, so no cell is overwritten before it has been copied; 1 2 3 becomes 3 1 2.
  for (int x = n - 1; x >= 0; --x) b(x + 1, y) = b(x, y);
}

void ShiftColumnUp(Game& g, int x) {
  const int n = g.gs.GridSize;
  BoardTable& b = g.Board;
  b(x, n + 1) = b(x, 1);
  for (int y = 2; y <= n + 1; ++y) b(x, y - 1) = b(x, y);
}

void ShiftColumnDown(Game& g, int x) {
  const int n = g.gs.GridSize;
  BoardTable& b = g.Board;
  b(x, 0) = b(x, n);
  for (int y = n - 1; y >= 0; --y) b(x, y + 1) = b(x, y);
}

void CountMove(GameState& gs) {
  if (gs.MoveCount < kMoveCountLimit) ++gs.MoveCount;
}

bool MovePanel(Game& g, int direction) {
  GameState& gs = g.gs;
  const int n = gs.GridSize;
  // The selected panel never wraps: it stops at the edge of the field.
  switch (direction) {
    case kUp:
      if (gs.CursorY <= 0) return false;
      // The cursor counts from 0 and Board from 1, hence the added 1.
      ShiftColumnUp(g, gs.CursorX + 1);
      --gs.CursorY;
      break;
    case kDown:
      if (gs.CursorY > n - 2) return false;
      ShiftColumnDown(g, gs.CursorX + 1);
      ++gs.CursorY;
      break;
    case kLeft:
      if (gs.CursorX <= 0) return false;
      ShiftRowLeft(g, gs.CursorY + 1);
      --gs.CursorX;
      break;
    case kRight:
      if (gs.CursorX > n - 2) return false;
      ShiftRowRight(g, gs.CursorY + 1);
      ++gs.CursorX;
      break;
    default:
      return false;
  }
  CountMove(gs);
  return true;
}

bool CheckSolved(Game& g) {
  GameState& gs = g.gs;
  const int n = gs.GridSize;
  const int16_t underCursor = g.Board(gs.CursorX + 1, gs.CursorY + 1);
  gs.MatchCount = 0;
  bool solved = true;
  // The scan goes on after the first mismatch, because MatchCount and HintHome need the whole
  // board.
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y <= n; ++y) {
      if (g.SolvedBoard(x, y) == underCursor) gs.HintHome = {int16_t(x), int16_t(y)};
      if (g.Board(x, y) != g.SolvedBoard(x, y)) {
        solved = false;
      } else {
        ++gs.MatchCount;
      }
    }
  }
  return solved;
}

int CellLeft(const GameState& gs, int x) { return (x - 1) * gs.PanelSize + kAreaLeft; }
int CellTop(const GameState& gs, int y) { return (y - 1) * gs.PanelSize + kAreaTop; }
// Division truncates towards zero, so pixel 31, just left of the area, also gives column 0; check
// the bounds before calling. PanelSize must not be 0.
int PixelToColumn(const GameState& gs, int px) { return (px - kAreaLeft) / gs.PanelSize; }
int PixelToRow(const GameState& gs, int py) { return (py - kAreaTop) / gs.PanelSize; }

// Items count from 1, so item 6 is size 8; 0 stands for no such item.
int SizeOfChoice(int item) {
  if (item < 1 || item > int(std::size(kGridSizes))) return 0;
  return kGridSizes[item - 1];
}

int ChoiceOfSize(int gridSize) {
  for (size_t i = 0; i < std::size(kGridSizes); ++i) {
    if (kGridSizes[i] == gridSize) return int(i) + 1;
  }
  return 0;
}

}  // namespace tx::game

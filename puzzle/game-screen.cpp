/*
 * Draws the puzzle and cuts it into panels. CapturePanels stores each home cell's image under its
 * panel number, and DrawPanel later puts that image wherever Board has the panel. Both pass
 * through the one shared panelWork buffer, which is sized for the current panel before each use.
 */
#include "puzzle/game-screen.h"

#include "mouse/mouse.h"
#include "puzzle/board.h"
#include "puzzle/panel-bank.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {
constexpr int kPsetAction = 3;
}

// Each side stops one cell short of its corner and the next side starts there, so no cell comes
// twice. For n = 3 the order is (1,1) (2,1) (3,1) (3,2) (3,3) (2,3) (1,3) (1,2).
std::vector<CellPair> GridSpiral(int n) {
  std::vector<CellPair> cells;
  auto visit = [&](int x, int y) { cells.push_back({int16_t(x), int16_t(y)}); };
  for (int r = 1; r <= n / 2; ++r) {
    for (int x = r; x <= n - r; ++x) visit(x, r);                   // top, left to right
    for (int y = r; y <= n - r; ++y) visit(n - r + 1, y);           // right, downwards
    for (int x = n - r + 1; x >= r + 1; --x) visit(x, n - r + 1);   // bottom, right to left
    for (int y = n - r + 1; y >= r + 1; --y) visit(r, y);           // left, upwards
  }
  return cells;
}

void DrawCellBox(Game& g, int row, int column, int colour) {
  const int size = g.gs.PanelSize;
  const int x0 = column * size + kAreaLeft;
  const int y0 = row * size + kAreaTop;
  // The far edges lie on the first pixels of the next cell, so neighbouring outlines share their
  // lines.
  g.p.GfxBox(x0, y0, x0 + size, y0 + size, colour);
}

void DrawGrid(Game& g) {
  if (g.gs.MousePresent) MouseHide(g);
  g.p.SelectPages(0, 0);
  for (const CellPair& c : GridSpiral(g.gs.GridSize)) DrawCellBox(g, c.y - 1, c.x - 1, 0);
}

void CapturePanels(Game& g) {
  const int n = g.gs.GridSize;
  const int size = g.gs.PanelSize;
  SizePanelWork(g);
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x <= n; ++x) {
      const int x0 = CellLeft(g.gs, x), y0 = CellTop(g.gs, y);
      // The corners are inclusive, so size - 1 takes exactly one panel and leaves out the next
      // cell's line.
      g.p.GfxSave(x0, y0, x0 + size - 1, y0 + size - 1, g.panelWork);
      // The same row-by-row numbering as InitBoard: on a grid of 4, cell (2, 3) is panel 10.
      StorePanelImage(g, x + (y - 1) * n);
    }
  }
}

void DrawPanel(Game& g, int panel, int x, int y) {
  SizePanelWork(g);
  FetchPanelImage(g, panel);
  g.p.GfxPut(x, y, g.panelWork, kPsetAction);
}

void DrawBoard(Game& g) {
  const int n = g.gs.GridSize;
  for (int y = 1; y <= n; ++y) {
    for (int x = 1; x <= n; ++x) DrawPanel(g, g.Board(x, y), CellLeft(g.gs, x), CellTop(g.gs, y));
  }
}

void DrawLine(Game& g, int direction, int line) {
  const int n = g.gs.GridSize;
  const bool column = direction == kUp || direction == kDown;
  for (int i = 1; i <= n; ++i) {
    const int x = column ? line : i;
    const int y = column ? i : line;
    DrawPanel(g, g.Board(x, y), CellLeft(g.gs, x), CellTop(g.gs, y));
  }
}

int CellMiddle(int origin, int index, int panelSize) {
  // twice the exact position, so an odd panel size leaves a half to round
  const int twice = 2 * (index * panelSize + origin) + panelSize;
  const int down = twice / 2;
  if (twice % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

void PointerToCell(Game& g, int row, int column) {
  if (!g.gs.MousePresent) return;
  const int size = g.gs.PanelSize;
  MouseSetPos(g, CellMiddle(kAreaTop, row, size), CellMiddle(kAreaLeft, column, size));
}

}  // namespace tx::game

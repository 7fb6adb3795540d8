#pragma once
#include <vector>

#include "shell/state/game-state.h"

namespace tx::game {

struct Game;

// The cells DrawGrid outlines, in its order: ring by ring from the outside, each ring
// clockwise from its top-left cell (1-based cells). The centre of an odd grid is left
// out; its outline is drawn by its neighbours.
std::vector<CellPair> GridSpiral(int gridSize);

// Outlines every cell in colour 0 on page 0 (written and shown).
void DrawGrid(Game& g);
// Stores the image of every home cell of the picture on the drawing page.
void CapturePanels(Game& g);
// Draws panel `panel` with its top-left pixel at (x, y), replacing the pixels.
void DrawPanel(Game& g, int panel, int x, int y);
// Draws every cell of Board.
void DrawBoard(Game& g);
// Draws the N cells of column `line` (directions up and down) or of row `line` (left
// and right), in order 1..N.
void DrawLine(Game& g, int direction, int line);
// The outline of 0-based cell (column, row) in `colour`; colour 0 erases a selection.
void DrawCellBox(Game& g, int row, int column, int colour);
// Moves the pointer to the middle of 0-based cell (column, row), when a mouse is
// present.
void PointerToCell(Game& g, int row, int column);
// The pointer position PointerToCell uses along one axis: origin + index * size +
// size / 2, a half rounded to even.
int CellMiddle(int origin, int index, int panelSize);

}  // namespace tx::game

#pragma once
#include <cstdint>

namespace tx::game {

struct Game;
struct GameState;

// The grid sizes a puzzle can be cut into; each divides 360.
inline constexpr int kGridSizes[] = {2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24};
// The grid size an item of SizeList sets (1..13), and the item of a size.
int SizeOfChoice(int item);
int ChoiceOfSize(int gridSize);

// Picture area: the 360 x 360 square every puzzle picture lies in.
inline constexpr int kAreaLeft = 32, kAreaTop = 28, kAreaSide = 360;

inline constexpr int32_t kMoveCountLimit = 99'999'999;

// Directions of a one-cell move, as the play loop passes them.
enum Direction : int16_t { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

// floor(360 / N).
int PanelSizeFor(int gridSize);
// 16-bit words of one panel image of that side.
int PanelWordsFor(int panelSize);
// GridSize, PanelSize and PanelWords for a grid of N x N; ShuffleSteps from Level.
void SetGridGeometry(GameState& gs, int gridSize);

// Home numbering of Board and SolvedBoard for the current GridSize.
void InitBoard(Game& g);

// One-cell rotations of a row (y 1..N) or a column (x 1..N) of Board; the cell that
// falls off one end passes through the spill cell and re-enters at the other end.
void ShiftRowLeft(Game& g, int y);
void ShiftRowRight(Game& g, int y);
void ShiftColumnUp(Game& g, int x);
void ShiftColumnDown(Game& g, int x);

// The player's move of the panel under the cursor: shifts its line, moves the cursor
// with it and counts the move. False (nothing changed) when the panel is at the edge
// it would cross.
bool MovePanel(Game& g, int direction);

// True when every playing cell holds its home panel. Sets MatchCount and HintHome (the
// home of the panel under the cursor).
bool CheckSolved(Game& g);

// MoveCount plus one, held at its limit.
void CountMove(GameState& gs);

// Top-left pixel of 1-based cell (x, y), and the 0-based cell a pixel lies in.
int CellLeft(const GameState& gs, int x);
int CellTop(const GameState& gs, int y);
int PixelToColumn(const GameState& gs, int px);
int PixelToRow(const GameState& gs, int py);

}  // namespace tx::game

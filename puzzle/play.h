#pragma once
#include "shell/state/game-state.h"

namespace tx::game {

struct Game;

// PlayStart runs the game on the prepared Board: SELECT mode, in
// which the arrows or the pointer choose a panel, and MOVE mode, in which the arrows or
// a drag steer it along its row or column one cell per pass, until the puzzle is solved
// (CompleteGame) or a menu command prepares another board or ends the program.

// The play state that lives only while one game is played.
struct PlayState {
  CellPair prevCursor;  // where the selection box was last drawn
  CellPair boxOrigin;   // MOVE mode: top-left pixel of the moving panel's cell
  CellPair pinPoint;    // MOVE mode: the pixel the hidden pointer is held at
  int boardRight = 0, boardBottom = 0;
};

// The cell a pixel of the picture area lies in, 0-based.
CellPair CellAtPixel(const GameState& gs, int x, int y);

// Play on the prepared Board; never returns (the top loop runs it after JumpToPlay).
void PlayStart(Game& g);

}  // namespace tx::game

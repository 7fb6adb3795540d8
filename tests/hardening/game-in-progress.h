#pragma once
// The game the save tests put on the disk: 4 x 4 on FLOWER.GR4 at level 3, its second row
// one place out, so that a backup of it is not the solved board.
#include "puzzle/board.h"
#include "shell/state/game.h"

namespace tx::hardening {

inline void startGameInProgress(game::Game& g) {
  g.gs.PuzzleName = "FLOWER.GR4";
  g.gs.Level = 3;
  game::SetGridGeometry(g.gs, 4);
  game::InitBoard(g);
  game::ShiftRowLeft(g, 2);
  g.gs.MoveCount = 1234;
  g.gs.TargetCount = 20;
  g.gs.GameRunning = -1;
}

}  // namespace tx::hardening

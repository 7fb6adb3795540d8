/*
 * Rotates randomly drawn lines of Board in place, adding up the single shifts, and repeats the
 * whole series while CheckSolved accepts the result.
 */
#include "puzzle/shuffle.h"

#include <cmath>

#include "puzzle/board.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {
// floor(r x count) of a fresh uniform value in [0, 1).
int Draw(Game& g, int count) { return int(std::floor(double(g.p.RandomUnit()) * count)); }
}  // namespace

void Shuffle(Game& g) {
  GameState& gs = g.gs;
  const int n = gs.GridSize;
  do {
    gs.TargetCount = 0;
    bool rowStep = true;
    for (int step = 0; step < gs.ShuffleSteps; ++step) {
      // An amount of 0 shifts nothing but still uses up its turn: amounts 3, 0 and 2 rotate a row,
      // no column and a row, for a TargetCount of 5.
      const int amount = Draw(g, n);
      const int direction = Draw(g, 2);
      const int line = Draw(g, n) + 1;
      for (int k = 0; k < amount; ++k) {
        if (rowStep) {
          direction == 0 ? ShiftRowLeft(g, line) : ShiftRowRight(g, line);
        } else {
          direction == 0 ? ShiftColumnUp(g, line) : ShiftColumnDown(g, line);
        }
      }
      gs.TargetCount += amount;
      rowStep = !rowStep;
    }
  } while (CheckSolved(g));
}

}  // namespace tx::game

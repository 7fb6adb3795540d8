#pragma once

namespace tx::game {

struct Game;

// Scrambles Board from its home numbering (InitBoard first): ShuffleSteps rotations of
// whole lines, rows and columns in turn from a row, each drawing an amount 0..N-1, a
// direction and a line 1..N from the random generator in that order. TargetCount is
// the sum of the amounts. A result that is still solved is shuffled again from where
// it stands, TargetCount counted anew.
void Shuffle(Game& g);

}  // namespace tx::game

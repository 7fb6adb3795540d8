#pragma once

namespace tx::game {

struct Game;

// Shows page 1, the solved picture, with a marching box on the home cell of the panel
// under the cursor, until HELP, f10, RETURN, ESC, the right button or a left click on
// the f10 label closes it; then page 0 again. "*" changes the box colour meanwhile.
void HintView(Game& g);

// The f10 label at the right end of the menu bar: a left click there opens (and closes)
// the hint view.
inline bool OnHelpLabel(int y, int x) { return y < 16 && x >= 552 && x < 640; }

}  // namespace tx::game

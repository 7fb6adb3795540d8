/*
 * Ends a solved game with a sound and a box showing the moves made, grid size, level and target
 * count, then hands control back to the main loop.
 */
#include "puzzle/complete.h"

#include "ui/message-lines.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/message-box.h"
#include "ui/sound-effects.h"
#include "ui/texts.h"

namespace tx::game {

std::string CompletionMovesLine(const Game& g, int moveCount) {
  return NumberText(moveCount) + GameText(g, Text::kSolvedIn);
}

std::string CompletionSizeLine(const Game& g, int n, int level) {
  return GameText(g, Text::kSizeLabel) + NumberText(n) + " x" + NumberText(n) + "  " + GameText(g, Text::kLevelLabel) +
         NumberText(level);
}

std::string CompletionTargetLine(const Game& g, int targetCount) {
  return GameText(g, Text::kTargetMoves) + NumberText(targetCount);
}

void CompleteGame(Game& g) {
  GameState& gs = g.gs;
  PlaySound(g, 15);
  // The greeting is framed by the box-drawing glyph 86A7h.
  ShowMessageBox(g, 9, 40,
                 {{1, 0, GameText(g, Text::kCongratulations), 0, 3},
                  {3, 0, CompletionMovesLine(g, gs.MoveCount), 0, 7},
                  {5, 4, CompletionSizeLine(g, gs.GridSize, gs.Level), 0, 7},
                  {6, 4, CompletionTargetLine(g, gs.TargetCount), 0, 7}});
  // The count is cleared only now because the box above prints it. ContinueMainLoop leaves by
  // throwing, so nothing placed after it would run.
  gs.MoveCount = 0;
  ContinueMainLoop(g);
}

}  // namespace tx::game

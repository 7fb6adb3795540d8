#include "puzzle/complete.h"

#include "platform/sjis.h"
#include "ui/message-lines.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/message-box.h"
#include "ui/sound-effects.h"

namespace tx::game {

using platform::sj;

std::string CompletionMovesLine(int moveCount) { return NumberText(moveCount) + sj("回で完成しました。"); }

std::string CompletionSizeLine(int n, int level) {
  return sj("分割数 =") + NumberText(n) + " x" + NumberText(n) + "  " + sj("レベル =") + NumberText(level);
}

std::string CompletionTargetLine(int targetCount) { return sj("目標回数 =") + NumberText(targetCount); }

void CompleteGame(Game& g) {
  GameState& gs = g.gs;
  PlaySound(g, 15);
  // The greeting is framed by the box-drawing glyph 86A7h.
  ShowMessageBox(g, 9, 40,
                 {{1, 0, sj("‥…┅ おめでとうございます!! ┅…‥"), 0, 3},
                  {3, 0, CompletionMovesLine(gs.MoveCount), 0, 7},
                  {5, 4, CompletionSizeLine(gs.GridSize, gs.Level), 0, 7},
                  {6, 4, CompletionTargetLine(gs.TargetCount), 0, 7}});
  gs.MoveCount = 0;
  ContinueMainLoop(g);
}

}  // namespace tx::game

#include "shell/exit.h"

#include "backup/backup-file.h"
#include "backup/commands/backup-commands.h"
#include "mouse/mouse.h"
#include "shell/state/game.h"
#include "ui/sound-effects.h"
#include "ui/texts.h"

namespace tx::game {

void ExitGame(Game& g) {
  platform::Platform& p = g.p;
  if (g.gs.MousePresent) MouseHide(g);
  // Both graphics pages and the text screen end blank.
  p.SelectPages(1, 0);
  p.ClearAll();
  p.SelectPages(0, 0);
  p.ClearAll();
  PlaySound(g, 6);
  const bool afterBackupItem = g.gs.MenuEntry == 4 && g.gs.LastMenuResult == 2;
  if (afterBackupItem && !g.gs.GameRunning) p.TextPrint(GameText(g, Text::kNoBackupSaved), true);
  p.TextColour(7, 0);
  p.TextPrint(GameText(g, Text::kFarewell), true);
  p.TextPrint("", true);
  p.TextPrint(GameText(g, Text::kPresented), true);
  p.EndProgram();
}

CommandResult ForcedExit(Game& g) { ExitGame(g); }

CommandResult ExitAfterBackup(Game& g) {
  if (g.gs.GameRunning && SaveBackupSafely(g) != 0) {
    // The player is told and stays in the game; the forced exit is one item away.
    ShowSaveFailure(g, true);
    return CommandResult::Reopen();
  }
  ExitGame(g);
}

}  // namespace tx::game

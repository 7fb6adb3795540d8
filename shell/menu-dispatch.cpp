/*
 * Connects the menu items to their command functions and runs the pull-downs in one loop. Each
 * answer from MenuChoose moves to another entry, closes the menu or runs an item, and the
 * CommandResult of that item decides whether the loop goes on. A command that prepares a board or
 * ends the program does not come back here.
 */
#include "shell/menu-dispatch.h"

#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/menu-window.h"
#include "ui/message-box.h"

namespace tx::game {

const std::vector<platform::Bytes>& PullDownItems(const Game& g, int k) {
  switch (k) {
    case 1: return g.menus.StartMenu;
    case 2: return g.menus.BackupMenu;
    case 3: return g.menus.UtilityMenu;
    default: return g.menus.EndMenu;
  }
}

CommandTable DefaultCommands() {
  CommandTable t;
  // Items count from 1, so slot 0 stays null. The order must match the list PullDownItems shows,
  // since the chosen number indexes this table.
  t.items[1] = {nullptr, NewGame, TrainingGame, RedoGame};
  t.items[2] = {nullptr, LoadBackup, SaveBackup, ShowBackupInfo};
  t.items[3] = {nullptr, CreatePuzzleData, ErasePuzzleData, ChangeDrive, ShowIntroduction};
  t.items[4] = {nullptr, ForcedExit, ExitAfterBackup};
  t.playStart = PlayStart;
  t.openMenu = MenuDispatch;
  return t;
}

namespace {

// Stepping wraps round: before entry 1 comes the last entry, and after the last comes entry 1.
int Previous(int k) { return k == 1 ? kMenuBarEntries : k - 1; }
int Next(int k) { return k == kMenuBarEntries ? 1 : k + 1; }

CommandResult RunItem(Game& g, int k, int item) {
  const auto& list = g.commands.items[size_t(k)];
  // An item without a command just opens its pull-down again.
  if (item < 0 || size_t(item) >= list.size() || !list[size_t(item)]) return CommandResult::Reopen();
  return list[size_t(item)](g);
}

}  // namespace

void MenuDispatch(Game& g, int entry) {
  NestingGuard nesting(g);
  int k = (entry >= 1 && entry <= kMenuBarEntries) ? entry : 1;
  for (;;) {
    g.gs.MenuEntry = int16_t(k);
    // Callers set these before every opening, because MenuChoose changes them: a
    // pull-down always opens on its first item.
    int16_t selected = 1;
    int16_t row = kPullDownRow;
    int16_t column = int16_t(PullDownColumn(k));
    const int16_t result =
        MenuChoose(g, PullDownItems(g, k), int16_t(k), selected, 1, g.PickedItems, row, column);
    // Stored before the command runs, because ExitGame reads it with MenuEntry to recognise item 2
    // of entry 4.
    g.gs.LastMenuResult = result;
    if (result == MENU_PREV) {
      k = Previous(k);
    } else if (result == MENU_NEXT) {
      k = Next(k);
    } else if (result < 0) {
      // A negative answer names an entry directly: -3 opens entry 3. One beyond the bar leaves k
      // alone, and the same pull-down opens again.
      if (-result <= kMenuBarEntries) k = -result;
    } else if (result == 0) {
      if (g.gs.GameRunning) CloseBox(g);
      return;
    } else {
      const CommandResult next = RunItem(g, k, result);
      // Any result other than a return or a valid entry change falls through, which reopens the
      // current pull-down.
      if (next.kind == CommandResult::kReturn) return;
      if (next.kind == CommandResult::kOpenEntry && next.entry >= 1 && next.entry <= kMenuBarEntries) {
        k = next.entry;
      }
    }
  }
}

}  // namespace tx::game

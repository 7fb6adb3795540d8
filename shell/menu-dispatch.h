#pragma once
#include <vector>

#include "platform/platform.h"
#include "shell/state/command-table.h"

namespace tx::game {

struct Game;

// The text row and column a pull-down of menu-bar entry k opens at.
inline constexpr int kPullDownRow = 2;
inline constexpr int PullDownColumn(int k) { return 18 * (k - 1) + 1; }

// The item list of menu-bar entry k (1 StartMenu, 2 BackupMenu, 3 UtilityMenu,
// 4 EndMenu).
const std::vector<platform::Bytes>& PullDownItems(const Game& g, int k);

// Opens the pull-down of entry k and follows the player between the entries (arrows,
// function keys, pointer) until an escape, or until a command returns to it. Moving
// between entries never nests. An escape during a game closes the open message box.
void MenuDispatch(Game& g, int entry);

// The game's own commands behind the menu items, the entry into play and the menu tree.
CommandTable DefaultCommands();

}  // namespace tx::game

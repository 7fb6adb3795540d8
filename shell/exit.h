#pragma once

#include "shell/state/command-table.h"

namespace tx::game {

struct Game;

// The farewell screen; ends the program, leaving its text on screen.
[[noreturn]] void ExitGame(Game& g);

// EndMenu (menu-bar entry 4): the exit, and the exit after the backup when a game runs.
CommandResult ForcedExit(Game& g);
CommandResult ExitAfterBackup(Game& g);

}  // namespace tx::game

#pragma once
#include <string>

#include "shell/state/command-table.h"

namespace tx::game {

// BackupMenu (menu-bar entry 2)
CommandResult LoadBackup(Game& g);
CommandResult SaveBackup(Game& g);
CommandResult ShowBackupInfo(Game& g);

// The box that tells a save failed; `exiting` when the save was the exit's.
void ShowSaveFailure(Game& g, bool exiting);

// The size-and-level line of the backup boxes: with two spaces before "レベル =" in the
// load and save boxes, with none in the information box (Shift-JIS).
std::string SizeLevelLine(const Game& g, int gridSize, int level, bool spaced);

}  // namespace tx::game

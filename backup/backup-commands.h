#pragma once
#include <string>

namespace tx::game {

// LoadBackup, SaveBackup, ShowBackupInfo and ExitAfterBackup are declared in
// shell/commands.h.

// The size-and-level line of the backup boxes: with two spaces before "レベル =" in the
// load and save boxes, with none in the information box (Shift-JIS).
std::string SizeLevelLine(int gridSize, int level, bool spaced);

}  // namespace tx::game

#pragma once
#include <string_view>
#include <vector>

namespace tx::game {

struct Game;

// The built-in menu texts (UTF-8 here, Shift-JIS once read), in the order start-up
// reads them: TopMenu 1..4, StartMenu 1..3, BackupMenu 1..3, UtilityMenu 1..4,
// EndMenu 1..2, SizeList 0..13, LevelList 0..5, ConfirmList 0..2.
const std::vector<std::string_view>& MenuTextTable();

// Fills the menu lists from the table (element 0 of a pull-down stays "").
void ReadMenuTexts(Game& g);
// DriveList items 1..count: "A DRIVE", "B DRIVE", ...
void BuildDriveList(Game& g, int count);


}  // namespace tx::game

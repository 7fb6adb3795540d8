#pragma once
#include <string_view>
#include <vector>

namespace tx::game {

struct Game;

// Fills the menu lists from the game's texts in its language (element 0 of a pull-down
// stays ""): TopMenu 1..4, StartMenu 1..3, BackupMenu 1..3, UtilityMenu 1..4, EndMenu
// 1..2, SizeList 0..13, LevelList 0..5, ConfirmList 0..2.
void ReadMenuTexts(Game& g);
// DriveList items 1..count: "A DRIVE", "B DRIVE", ...
void BuildDriveList(Game& g, int count);


}  // namespace tx::game

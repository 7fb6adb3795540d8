#pragma once
#include <string>
#include <string_view>

#include "pictures/puzzle-file.h"
#include "shell/state/command-table.h"

namespace tx::game {

struct Game;

// StartMenu (menu-bar entry 1).
CommandResult NewGame(Game& g);
CommandResult TrainingGame(Game& g);
CommandResult RedoGame(Game& g);

// The pieces those commands and the backup load share.

// The box that refuses a puzzle data file which is missing or cut short, naming it.
void ShowPuzzleFileProblem(Game& g, std::string_view name, PuzzleFileState state);

// With Board set for the current GridSize and the puzzle chosen: draws the picture,
// the grid, copies page 0 to page 1, renumbers SolvedBoard, cuts the panels and draws
// the board. `picture` is the file drawn (PuzzleName, or the training picture).
void BuildBoardScreen(Game& g, std::string_view picture);

// The file list of "*.GR4" with the title "PAZZLE DATA"; index gets the item of
// `current` (kept when it is not listed).
void FillPuzzleList(Game& g, int16_t& index, std::string_view current);

}  // namespace tx::game

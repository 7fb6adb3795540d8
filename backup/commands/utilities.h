#pragma once
#include <string>
#include <string_view>

#include "shell/state/command-table.h"

namespace tx::game {

// UtilityMenu (menu-bar entry 3), beside CreatePuzzleData.
CommandResult ErasePuzzleData(Game& g);
CommandResult ChangeDrive(Game& g);
CommandResult ShowIntroduction(Game& g);

// The first `width` bytes of an introduction line as the box shows them: a two-byte
// character cut by the limit, a control byte and a lead byte without its second byte
// become spaces.
std::string CutIntroLine(std::string_view line, size_t width = 38);

}  // namespace tx::game

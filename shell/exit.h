#pragma once
#include <string_view>

#include "shell/state/command-table.h"

namespace tx::game {

struct Game;

// The farewell screen; ends the program, leaving its text on screen.
[[noreturn]] void ExitGame(Game& g);

// EndMenu (menu-bar entry 4): the exit, and the exit after the backup when a game runs.
CommandResult ForcedExit(Game& g);
CommandResult ExitAfterBackup(Game& g);

// The texts of the exit (UTF-8).
inline constexpr std::string_view kNoBackupText = "バックアップは保存しません。";
inline constexpr std::string_view kFarewellText = "お疲れ様でしたァ～。(^o^)";
inline constexpr std::string_view kPresentedText = "       Presented By R.KAZEHARA";

}  // namespace tx::game

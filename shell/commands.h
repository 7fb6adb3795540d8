#pragma once
#include "shell/command-table.h"

namespace tx::game {

struct Game;

// One function per menu command. Each either returns what MenuDispatch does next, or
// never returns: a command that prepares a board ends in JumpToPlay, an exit in
// ExitGame. The ones not built yet live in shell/pending-commands.cpp: they do nothing
// and their pull-down opens again. Whoever builds one moves its definition to its own
// file and deletes the placeholder.

// StartMenu (menu-bar entry 1)
CommandResult NewGame(Game& g);
CommandResult TrainingGame(Game& g);
CommandResult RedoGame(Game& g);
// BackupMenu (entry 2)
CommandResult LoadBackup(Game& g);
CommandResult SaveBackup(Game& g);
CommandResult ShowBackupInfo(Game& g);
// UtilityMenu (entry 3)
CommandResult CreatePuzzleData(Game& g);
CommandResult ErasePuzzleData(Game& g);
CommandResult ChangeDrive(Game& g);
CommandResult ShowIntroduction(Game& g);
// EndMenu (entry 4)
CommandResult ForcedExit(Game& g);       // ExitGame
CommandResult ExitAfterBackup(Game& g);  // the backup when a game runs, then ExitGame

// Play on the prepared Board; never returns (the top loop runs it after JumpToPlay).
void PlayStart(Game& g);

}  // namespace tx::game

#pragma once
#include <string>

namespace tx::game {

struct Game;

// The completion box's lines after the greeting, as shown (Shift-JIS).
std::string CompletionMovesLine(int moveCount);
std::string CompletionSizeLine(int gridSize, int level);
std::string CompletionTargetLine(int targetCount);

// The completion message; play is over and the main loop opens the menus. Never
// returns.
[[noreturn]] void CompleteGame(Game& g);

}  // namespace tx::game

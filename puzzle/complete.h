#pragma once
#include <string>

namespace tx::game {

struct Game;

// The completion box's lines after the greeting, as shown (Shift-JIS).
std::string CompletionMovesLine(const Game& g, int moveCount);
std::string CompletionSizeLine(const Game& g, int gridSize, int level);
std::string CompletionTargetLine(const Game& g, int targetCount);

// The completion message; play is over and the main loop opens the menus. Never
// returns.
[[noreturn]] void CompleteGame(Game& g);

}  // namespace tx::game

#pragma once
#include <cstdint>
#include <string>

namespace tx::game {

struct Game;

// The text status panel beside the picture (rows 15..23 from column 57).
void DrawStatusPanel(Game& g);
// "LOCATE X=## Y=##" of the cursor (1-based) on row 22.
void ShowPosition(Game& g);
// Rewrite the move count and the match count fields.
void ShowMoveCount(Game& g);
void ShowMatchCount(Game& g);

// The fields as they are printed.
std::string ZeroFilled(int32_t value, int width);       // the last `width` characters
std::string SizeField(int gridSize);                     // "9 X 9  ", 7 characters
std::string NameField(const std::string& puzzleName);    // 19 characters
std::string MatchField(int32_t matchCount, int gridSize);  // "012/081"

inline constexpr int kPanelColumn = 57, kValueColumn = 68;

}  // namespace tx::game

#pragma once
// What a command tells in a message box: its lines, numbers as the game prints them.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tx::game {

struct Game;

// A number as the game prints numbers: a space (or "-") and the digits.
std::string NumberText(int32_t value);

// One line of a message box: row offset, column offset (0 centres), text (Shift-JIS),
// colours.
struct BoxLine {
  int row = 1;
  int column = 0;
  std::string text;
  int foreground = 0;
  int background = 7;
};
// Closes the open box and opens one at row 13, column 6 (colour 7 on 0, thick frame)
// with those lines.
void ShowMessageBox(Game& g, int height, int width, std::initializer_list<BoxLine> lines);
// The box that tells of a drive that cannot be read, with the error's number.
void ShowDiskError(Game& g, int error);

}  // namespace tx::game

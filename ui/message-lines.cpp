/*
 * Builds message boxes from a list of lines, replacing whatever box is open, and formats numbers
 * with a leading sign column.
 */
#include "ui/message-lines.h"

#include "ui/message-box.h"
#include "ui/texts.h"

namespace tx::game {

void ShowDiskError(Game& g, int error) {
  ShowMessageBox(g, 3, 42, {{1, 0, GameText(g, Text::kDiskUnreadable) + NumberText(error), 0, 7}});
}

std::string NumberText(int32_t value) {
  // Widened first, because negating -2147483648 as int32_t would overflow; -5 gives "-5" and 5
  // gives " 5".
  if (value < 0) return "-" + std::to_string(-int64_t(value));
  return " " + std::to_string(value);
}

void ShowMessageBox(Game& g, int height, int width, std::initializer_list<BoxLine> lines) {
  CloseBox(g);
  SetBox(g, 13, 6, int16_t(height), int16_t(width), 7, 0, 2);
  OpenBox(g);
  for (const BoxLine& l : lines) BoxText(g, l.row, l.column, l.text, l.foreground, l.background);
}

}  // namespace tx::game

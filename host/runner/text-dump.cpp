#include "host/runner/text-dump.h"

#include "machine/charset/charset.h"
#include "machine/machine.h"

namespace tx::host {

namespace {

// A two-byte character's left cell: a JIS row in the low byte (below 80h) and its
// column in the high byte; its right cell holds the same word with bit 7 of the low
// byte set (bit 7 of the high byte too, as some programs write it).
bool isLeftHalf(uint16_t w) { return (w & 0xFF00) != 0 && (w & 0x0080) == 0; }
bool isRightHalfOf(uint16_t w, uint16_t left) {
  return isLeftHalf(left) && (w == (left | 0x0080) || w == (left | 0x8080));
}

}  // namespace

std::vector<std::string> rowCells(const machine::Machine& m, int row) {
  using machine::TextScreen;
  std::vector<std::string> cells(TextScreen::kCols);
  uint16_t prev = 0;
  for (int col = 0; col < TextScreen::kCols; ++col) {
    uint16_t w = m.text.word(row, col);
    std::string s;
    if (col > 0 && isRightHalfOf(w, prev)) {
      s = "";  // shown by its left cell
    } else if (w == 0x0000 || w == 0x0020) {
      s = " ";
    } else {
      s = machine::vramWordToUtf8(w);
      // A stray right half or a code with no character keeps its cell as a space.
      if (s.empty()) s = " ";
    }
    cells[col] = std::move(s);
    prev = w;
  }
  return cells;
}

std::string rowText(const machine::Machine& m, int row) {
  std::string out;
  for (auto& c : rowCells(m, row)) out += c;
  return out;
}

std::string textDump(const machine::Machine& m) {
  std::string out;
  for (int r = 0; r < machine::TextScreen::kRows; ++r) {
    out += rowText(m, r);
    out += '\n';
  }
  return out;
}

bool textAt(const machine::Machine& m, int row, int col, const std::string& text) {
  if (row < 0 || row >= machine::TextScreen::kRows || col < 0 || col >= machine::TextScreen::kCols)
    return false;
  auto cells = rowCells(m, row);
  if (cells[col].empty()) return text.empty();  // the right half of a two-cell character
  std::string from;
  for (int c = col; c < machine::TextScreen::kCols; ++c) from += cells[c];
  return from.compare(0, text.size(), text) == 0;
}

}  // namespace tx::host

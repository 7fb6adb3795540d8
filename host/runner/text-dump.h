#pragma once
#include <string>
#include <vector>

namespace tx::machine {
class Machine;
}

namespace tx::host {

// The text of each cell of a row (0-based): a one-cell character as itself, a two-cell
// character in its left cell and "" in its right cell, an empty cell (00h or 20h) as a
// space.
std::vector<std::string> rowCells(const machine::Machine& m, int row);
// One row as UTF-8, all 80 cells, nothing trimmed.
std::string rowText(const machine::Machine& m, int row);
// The 25 rows, each ended by a line feed.
std::string textDump(const machine::Machine& m);

// Whether `text` stands at (row, col), both 0-based.
bool textAt(const machine::Machine& m, int row, int col, const std::string& text);

}  // namespace tx::host

#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/arrays.h"
#include "shell/state/ui-state.h"

namespace tx::game {

struct Game;

// Text VRAM: character words at A000h, attribute bytes at A200h (even bytes), cell
// (x, y) 0-based at offset 160*y + 2*x.
inline constexpr uint16_t kTextVramSeg = 0xA000;
inline constexpr uint16_t kTextAttrSeg = 0xA200;

// Saves the text cells of the rectangle (x1, y1)-(x2, y2) (0-based cells, corners in
// any order) into buffer from element 0: byte w, byte h, then per row the records
// (lead or code, trail or 0[, attribute]) covering at least w cells. withAttributes 0
// saves the attributes too, any other value only the characters. Never writes past the
// buffer's end.
void SaveTextRect(Game& g, int x1, int y1, int x2, int y2, platform::WordArray& buffer,
                  int withAttributes);
// Writes a saved rectangle back with its top-left cell at (x, y). The attribute choice
// must be the one made when saving. Cells outside the screen are skipped.
void RestoreTextRect(Game& g, int x, int y, const platform::WordArray& buffer,
                     int withAttributes);
// Lists the cells of the rectangle (corners in any order) that SaveTextRect keeps as a
// space, with what they hold now; RestoreCutCells writes them back after the rectangle
// was restored in place, so that the screen is exactly as it was.
std::vector<CutCell> FindCutCells(Game& g, int x1, int y1, int x2, int y2);
void RestoreCutCells(Game& g, const std::vector<CutCell>& cells);
// Reads a whole file (at most 65,535 bytes) into memory at segment:offset; a missing
// file changes nothing and raises no error. A graphics plane segment (A800h, B000h,
// B800h, E000h) takes no more than its plane's 32,000 bytes.
void LoadFileToMemory(Game& g, std::string_view name, uint16_t offset, uint16_t segment);

}  // namespace tx::game

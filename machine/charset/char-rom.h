#pragma once
#include <cstdint>

namespace tx::machine::charrom {

// The character generator: 8x16 glyphs of the one-byte codes and 16x16 glyphs of the
// JIS cells, one byte a glyph row, bit 7 the leftmost pixel. Built from unifont.

// 16 rows of the one-byte code (ASCII, yen at 5Ch, half-width katakana A1h-DFh).
const uint8_t* ank(uint8_t code);
// 32 bytes of the JIS character row << 8 | cell (21h-7Eh each): 16 rows of its left
// half, then 16 of its right half. Single-cell rows 29h-2Bh keep their glyph in the
// left half. Codes outside the table give a blank glyph.
const uint8_t* jis(uint16_t code);
// The 16 rows a text VRAM cell shows for its word: a one-byte code (high byte 0), the
// left half of a two-byte character, or its right half (bit 7 of the low byte set; bit 7
// of the high byte is not looked at).
const uint8_t* cell(uint16_t word);

}  // namespace tx::machine::charrom

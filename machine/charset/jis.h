#pragma once
#include <cstdint>

#include "msdos/sjis-bytes.h"

namespace tx::machine {

// Shift-JIS <-> JIS X 0208 code arithmetic and the text VRAM word of a character.
using msdos::isSjisLead;
using msdos::isSjisTrail;

// JIS code (row << 8 | cell, each 21h..7Eh) of a two-byte Shift-JIS code.
constexpr uint16_t sjisToJis(uint16_t sjis) {
  uint8_t hi = uint8_t(sjis >> 8), lo = uint8_t(sjis);
  uint8_t row = uint8_t(((hi <= 0x9F ? hi - 0x70 : hi - 0xB0) << 1) - 1);
  if (lo >= 0x9F) {
    row++;
    lo = uint8_t(lo - 0x7E);
  } else {
    lo = uint8_t(lo - (lo > 0x7F ? 0x20 : 0x1F));
  }
  return uint16_t(row << 8 | lo);
}

constexpr uint16_t jisToSjis(uint16_t jis) {
  uint8_t row = uint8_t(jis >> 8), cell = uint8_t(jis);
  uint8_t hi = uint8_t(((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0));
  uint8_t lo;
  if (row & 1) {
    lo = uint8_t(cell + (cell >= 0x60 ? 0x20 : 0x1F));
  } else {
    lo = uint8_t(cell + 0x7E);
  }
  return uint16_t(hi << 8 | lo);
}

// Text VRAM word of the left cell of a two-byte character: low byte JIS row - 20h,
// high byte JIS cell. The right cell holds the same word | 0080h.
constexpr uint16_t vramWordOfSjis(uint16_t sjis) {
  uint16_t jis = sjisToJis(sjis);
  return uint16_t(((jis & 0xFF) << 8) | ((jis >> 8) - 0x20));
}

// Rows 29h-2Bh (low byte 09h-0Bh) are one cell wide.
constexpr bool isSingleCellWord(uint16_t word) {
  uint8_t lo = uint8_t(word);
  return (word >> 8) == 0 || lo == 0x09 || lo == 0x0A || lo == 0x0B;
}

}  // namespace tx::machine

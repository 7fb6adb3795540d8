/*
 * Finds glyphs by index arithmetic in constant tables and returns pointers into them, not copies.
 */
#include "machine/charset/char-rom.h"

#include <cstddef>

namespace tx::machine::charrom {
namespace {
#include "machine/charrom-data.inc"

// A full 32 bytes, so cell() can add 16 for a right half.
const uint8_t kBlank[32] = {};
}  // namespace

const uint8_t* ank(uint8_t code) { return kAnkGlyphs + size_t(code) * 16; }

const uint8_t* jis(uint16_t code) {
  unsigned row = code >> 8, col = code & 0xFF;
  if (row < 0x21 || row > 0x7E || col < 0x21 || col > 0x7E) return kBlank;
  return kJisGlyphs + ((row - 0x21) * 94 + (col - 0x21)) * 32;
}

const uint8_t* cell(uint16_t word) {
  uint8_t lo = uint8_t(word), hi = uint8_t(word >> 8);
  if (hi == 0) return ank(lo);
  bool right = lo & 0x80;
  // Word 2104h gives row 04h + 20h = 24h and cell 21h: jis(2421h).
  const uint8_t* g = jis(uint16_t(((lo & 0x7F) + 0x20) << 8 | (hi & 0x7F)));
  return right ? g + 16 : g;
}

}  // namespace tx::machine::charrom

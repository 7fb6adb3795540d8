#pragma once
#include <cstdint>

namespace tx::msdos {

// Shift-JIS as MS-DOS takes it, in names and in text: a lead byte begins a two-byte
// character and the trail byte after it belongs to the same character.
constexpr bool isSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isSjisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace tx::msdos

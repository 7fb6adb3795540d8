#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tx::game {

// One palette entry; each component 0..15 (the hardware has 4 bits a gun).
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PaletteEntry&) const = default;
};

// The 16 entries of a picture's palette, one per colour index.
struct PaletteTable {
  std::array<PaletteEntry, 16> entry{};
  // The value the hardware takes for entry i: G*256 + R*16 + B.
  int colourCode(int i) const;
  bool operator==(const PaletteTable&) const = default;
};

int colourCode(const PaletteEntry& e);
// The game's built-in palette (black, the eight bright colours, the dim ones, greys).
const PaletteTable& defaultPalette();

// ".RGB": one 48-byte record, red, green, blue of entries 0..15 in turn.
inline constexpr size_t kRgbFileBytes = 48;
std::array<uint8_t, kRgbFileBytes> encodeRgb(const PaletteTable& table);
// Fills the table from the first 48 bytes; a shorter file changes nothing (returns
// false). Surplus bytes are ignored; components above 15 are held at 15.
bool parseRgb(std::span<const uint8_t> bytes, PaletteTable& table);

// ".PAL": number items in groups of entry, red, green, blue, one group a line. Reading
// stops after the group of entry 15, at the end of the text or at a word that is not a
// number; a group cut short that way changes nothing. A group whose entry lies outside
// 0..15 is skipped. Components are held to 0..15. Returns the count of entries set.
std::string encodePal(const PaletteTable& table);
int parsePal(std::string_view text, PaletteTable& table);

}  // namespace tx::game

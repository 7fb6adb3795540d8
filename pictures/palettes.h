#pragma once
#include <string_view>

#include "pictures/formats/palette.h"

namespace tx::game {

struct Game;

// Fills the table and sets the hardware palette entry by entry, at once: with an empty
// base the built-in default palette; else base + ".RGB" when it exists, else base +
// ".PAL" when it exists, else nothing changes.
void LoadPalette(Game& g, std::string_view base, PaletteTable& table);
// Sets hardware entries 0..15 from the table, one every 0.01 seconds, so the colours
// sweep in.
void ApplyPalette(Game& g, const PaletteTable& table);

inline constexpr double kPaletteStepSeconds = 0.01;

}  // namespace tx::game

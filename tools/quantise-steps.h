#pragma once
#include <cstdint>
#include <span>

#include "pictures/formats/palette.h"
#include "tools/quantise.h"

namespace tx::tools {

// What every quantiser of the importer does alike, whatever chooses its palette.

// The ordered dither's threshold at a pixel, added to each component before the nearest
// palette colour is looked up: an 8x8 Bayer matrix about as wide as the gap between
// neighbouring colours of a 16-colour palette.
int orderedDitherOffset(int x, int y);

// The result with its palette in the order the game wants it: darkest first, so entry 0
// is the picture's darkest colour and entry 15 its brightest. `colours` (at most 16, on
// the hardware's grid) are the entries `index` refers to; unused entries are black and
// sort first.
Quantised darkestFirst(int width, int height, std::span<const game::PaletteEntry> colours,
                       std::span<const uint8_t> index);

}  // namespace tx::tools

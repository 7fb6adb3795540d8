#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/formats/palette.h"
#include "pictures/formats/planes.h"
#include "tools/rgb-image.h"

namespace tx::tools {

enum class Dither { kFloydSteinberg, kOrdered, kNone };

// A picture in 16 colours: one palette index per pixel, row by row.
struct Quantised {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
  game::PaletteTable palette;

  game::PlaneImage planes() const { return game::planesFromIndices(width, height, index); }
};

// Chooses a 16-colour palette for the picture on the hardware's grid of 4 bits a
// component, for the least CIEDE2000 error, and maps the picture onto it; the same on
// every build (the page's too), for the importer and the default drive's pictures
// alike. The palette is ordered by brightness, darkest first, so entry 0 is the
// picture's darkest colour and entry 15 its brightest (the game screen's background
// draws in entries 0, 7, 8 and 15). Returns false with a reason for an empty picture.
bool quantisePhoto(const RgbImage& image, Dither dither, Quantised& out, std::string* error = nullptr);

// The 8-bit sRGB value of a 4-bit component.
inline uint8_t expand4(int v) { return uint8_t(v * 17); }

}  // namespace tx::tools

#pragma once
#include <string>

#include "tools/quantise.h"

namespace tx::web {

// The 16-colour palette and mapping of tools::quantise without libimagequant, for builds
// where that library is not to be had (the web build): median cut on a colour histogram,
// refined by k-means, snapped to the hardware's 4 bits a component, then the same
// dithering choices and the same darkest-first order as the desktop importer.
bool portableQuantise(const tools::RgbImage& image, tools::Dither dither, tools::Quantised& out,
                      std::string* error = nullptr);

}  // namespace tx::web

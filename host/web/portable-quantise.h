#pragma once
#include <string>

#include "tools/quantise.h"

namespace tx::web {

// The 16-colour palette and mapping of the page, where libimagequant is not to be had:
// the importer's own quantiser (tools::quantisePhoto), so that a picture dropped on the
// page becomes the same puzzle as on the desktop.
bool portableQuantise(const tools::RgbImage& image, tools::Dither dither, tools::Quantised& out,
                      std::string* error = nullptr);

}  // namespace tx::web

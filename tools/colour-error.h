#pragma once
#include "pictures/formats/palette.h"
#include "tools/quantise.h"
#include "tools/rgb-image.h"

namespace tx::tools {

// CIE76 colour difference (Euclidean in CIELAB, D65) of two sRGB colours.
double deltaE76(const uint8_t a[3], const uint8_t b[3]);
// Mean delta E of a quantised picture, as the screen shows it, against its source.
double meanDeltaE(const RgbImage& source, const Quantised& result);

}  // namespace tx::tools

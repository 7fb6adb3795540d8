#pragma once
#include <cstddef>
#include <span>

#include "pictures/formats/palette.h"
#include "tools/quantise.h"
#include "tools/rgb-image.h"

namespace tx::tools {

struct Lab {
  double l, a, b;
};
// CIELAB (D65) of an 8-bit sRGB colour.
Lab toLab(const uint8_t c[3]);

// CIE76 colour difference (Euclidean in CIELAB, D65) of two sRGB colours.
double deltaE76(const uint8_t a[3], const uint8_t b[3]);
// CIEDE2000 colour difference of two CIELAB colours.
double deltaE2000(const Lab& a, const Lab& b);
// The entry of `entries` nearest `want` in CIEDE2000, the first of equals, and the same
// as trying each in turn (0 when there are none); entries whose lightness alone puts them
// farther than the best found are not measured. `distance`, if asked, gets its difference
// (1e300 when no entry is nearer than that).
size_t nearestDeltaE2000(const Lab& want, std::span<const Lab> entries, double* distance = nullptr);
// Mean delta E of a quantised picture, as the screen shows it, against its source.
double meanDeltaE(const RgbImage& source, const Quantised& result);
// The same in CIEDE2000.
double meanDeltaE2000(const RgbImage& source, const Quantised& result);
// Mean CIEDE2000 of a true-colour result, each component shown at 4 bits, against its
// source: for results from elsewhere (another quantiser's file).
double meanDeltaE2000(const RgbImage& source, const RgbImage& shown);

}  // namespace tx::tools

/*
 * Measures how far a quantised picture strays from its source. Both colours of a pixel go through
 * linear light and white-scaled XYZ to CIELAB, and the straight-line distances are averaged over
 * the source's pixels.
 */
#include "tools/colour-error.h"

#include <cmath>

namespace tx::tools {

namespace {
struct Lab {
  double l, a, b;
};

double linear(uint8_t v) {
  double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The two branches meet at 216/24389, where both give 6/29: the straight one as (8 + 16) / 116.
double f(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

Lab toLab(const uint8_t c[3]) {
  double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}
}  // namespace

double deltaE76(const uint8_t a[3], const uint8_t b[3]) {
  Lab p = toLab(a), q = toLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

double meanDeltaE(const RgbImage& source, const Quantised& result) {
  double sum = 0;
  size_t n = size_t(source.width) * size_t(source.height);
  for (size_t i = 0; i < n; ++i) {
    // The index buffer must hold at least as many entries as the source has pixels, since the loop
    // counts by the source.
    const game::PaletteEntry& e = result.palette.entry[result.index[i] & 15];
    uint8_t shown[3] = {expand4(e.red), expand4(e.green), expand4(e.blue)};
    sum += deltaE76(source.rgb.data() + 3 * i, shown);
  }
  return n ? sum / double(n) : 0.0;
}

}  // namespace tx::tools

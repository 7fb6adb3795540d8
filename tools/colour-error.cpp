/*
 * Turns sRGB colours into CIELAB and measures how different two of them look, singly or as a mean
 * over a picture. Components pass through a decoding table and a D65 matrix into Lab, where CIE76
 * takes the plain distance and CIEDE2000 weights lightness, chroma and hue. The picture means
 * widen 4-bit components to 8 bits first, and the nearest-entry search skips full measurements
 * with the help of a lightness-only floor. Only the decoding table outlives a call.
 */
#include "tools/colour-error.h"

#include <array>
#include <cmath>

#include "tools/exact-maths.h"

namespace tx::tools {

namespace {
// sRGB's decoding, one of 256 values: made once, it spares a pow for every component.
double linear(uint8_t v) {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t;
    for (size_t i = 0; i < t.size(); ++i) {
      const double c = double(i) / 255.0;
      // Near black the curve is a straight line: 10 gives 0.0392 and is divided, 11 gives 0.0431
      // and takes the power.
      t[i] = c <= 0.04045 ? c / 12.92 : exact::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table[v];
}

// Below 216/24389 a line replaces the cube root, whose slope runs to infinity at 0. Both give 6/29
// where they meet, and f(0) = 16/116 puts black at l = 0.
double f(double t) { return t > 216.0 / 24389.0 ? exact::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

}  // namespace

Lab toLab(const uint8_t c[3]) {
  double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double deltaE76(const uint8_t a[3], const uint8_t b[3]) {
  Lab p = toLab(a), q = toLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

double meanDeltaE(const RgbImage& source, const Quantised& result) {
  double sum = 0;
  size_t n = size_t(source.width) * size_t(source.height);
  for (size_t i = 0; i < n; ++i) {
    const game::PaletteEntry& e = result.palette.entry[result.index[i] & 15];
    uint8_t shown[3] = {expand4(e.red), expand4(e.green), expand4(e.blue)};
    sum += deltaE76(source.rgb.data() + 3 * i, shown);
  }
  return n ? sum / double(n) : 0.0;
}

double deltaE2000(const Lab& p, const Lab& q) {
  constexpr double kPi = 3.14159265358979323846;
  auto deg = [&](double r) { return r * 180.0 / kPi; };
  auto rad = [&](double d) { return d * kPi / 180.0; };
  const double c1 = exact::hypot(p.a, p.b), c2 = exact::hypot(q.a, q.b);
  const double cMean7 = exact::pow((c1 + c2) / 2, 7);
  // Stretches a for dull colours: by 1.5 at zero chroma, by about 1.146 at a mean of 25, and
  // hardly at all for vivid ones.
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + 6103515625.0)));  // 25^7
  const double a1 = p.a * (1 + g), a2 = q.a * (1 + g);
  const double c1p = exact::hypot(a1, p.b), c2p = exact::hypot(a2, q.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = deg(exact::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.l - p.l, dC = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    // Takes the short way round the circle: from 350 to 10 the difference is -340, which becomes
    // 20.
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * exact::sin(rad(dh / 2));
  const double lMean = (p.l + q.l) / 2, cMean = (c1p + c2p) / 2;
  // A grey's hue is 0, so with a grey on either side the undivided sum is the other colour's hue.
  double hMean = h1 + h2;
  if (c1p * c2p != 0) {
    // Hues 350 and 20 lie on either side of zero: their sum of 370 gives a mean of 5, not 185.
    if (std::abs(h1 - h2) <= 180) hMean /= 2;
    else hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * exact::cos(rad(hMean - 30)) + 0.24 * exact::cos(rad(2 * hMean)) +
                   0.32 * exact::cos(rad(3 * hMean + 6)) - 0.20 * exact::cos(rad(4 * hMean - 63));
  const double dTheta = 30 * exact::exp(-exact::pow((hMean - 275) / 25, 2));
  const double cMeanP7 = exact::pow(cMean, 7);
  const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + 6103515625.0));
  const double l50 = (lMean - 50) * (lMean - 50);
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50), sc = 1 + 0.045 * cMean, sh = 1 + 0.015 * cMean * t;
  // dTheta is at most 30 and rc at most 2, so |rt| stays under 1.74 and the sum under the last
  // root has no negative part to fear from y and z.
  const double rt = -exact::sin(rad(2 * dTheta)) * rc;
  const double x = dL / sl, y = dC / sc, z = dH / sh;
  return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

namespace {
// A floor under deltaE2000(p, q): the lightness term alone, since the chroma and hue terms
// with their rotation never add less than nothing (|rt| <= 2). The margin is far wider
// than the rounding of either, so an entry above it is surely farther.
double deltaE2000Floor(const Lab& p, const Lab& q) {
  const double lMean = (p.l + q.l) / 2, l50 = (lMean - 50) * (lMean - 50);
  // This must stay the same weight as sl in deltaE2000, or the floor could rise above the true
  // difference and hide the nearest entry.
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  return std::abs(q.l - p.l) / sl * (1 - 1e-9) - 1e-4;
}
}  // namespace

size_t nearestDeltaE2000(const Lab& want, std::span<const Lab> entries, double* distance) {
  constexpr size_t kMost = 64;
  if (entries.size() > kMost) {
    size_t best = 0;
    double bestD = 1e300;
    for (size_t i = 0; i < entries.size(); ++i) {
      const double d = deltaE2000(want, entries[i]);
      if (d < bestD) bestD = d, best = i;
    }
    if (distance) *distance = bestD;
    return best;
  }
  // Nearest floor first, so that the best is found early and the rest are passed over.
  std::array<double, kMost> floor;
  std::array<size_t, kMost> order;
  const size_t n = entries.size();
  for (size_t i = 0; i < n; ++i) {
    floor[i] = deltaE2000Floor(want, entries[i]);
    size_t k = i;
    for (; k > 0 && floor[order[k - 1]] > floor[i]; --k) order[k] = order[k - 1];
    order[k] = i;
  }
  size_t best = 0;
  double bestD = 1e300;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    // Floors rise along order, so the entries left are all farther too; one whose floor equals
    // bestD is still measured.
    if (floor[i] > bestD) break;
    const double d = deltaE2000(want, entries[i]);
    // Entries come by floor, not by index, so a tie must go to the lower index to match the plain
    // scan.
    if (d < bestD || (d == bestD && i < best)) bestD = d, best = i;
  }
  if (distance) *distance = bestD;
  return best;
}

double meanDeltaE2000(const RgbImage& source, const Quantised& result) {
  Lab shown[16];
  for (size_t k = 0; k < 16; ++k) {
    const game::PaletteEntry& e = result.palette.entry[k];
    const uint8_t c[3] = {expand4(e.red), expand4(e.green), expand4(e.blue)};
    shown[k] = toLab(c);
  }
  double sum = 0;
  const size_t n = size_t(source.width) * size_t(source.height);
  for (size_t i = 0; i < n; ++i) sum += deltaE2000(toLab(source.rgb.data() + 3 * i), shown[result.index[i] & 15]);
  return n ? sum / double(n) : 0.0;
}

double meanDeltaE2000(const RgbImage& source, const RgbImage& result) {
  double sum = 0;
  const size_t n = size_t(source.width) * size_t(source.height);
  for (size_t i = 0; i < n; ++i) {
    uint8_t c[3];
    // Rounds to the nearest of 16 levels: 127 gives 2032 / 255 = 7, 128 gives 2047 / 255 = 8.
    for (size_t k = 0; k < 3; ++k) c[k] = expand4((result.rgb[3 * i + k] * 15 + 127) / 255);
    sum += deltaE2000(toLab(source.rgb.data() + 3 * i), toLab(c));
  }
  return n ? sum / double(n) : 0.0;
}

}  // namespace tx::tools

/*
 * Reduces an RGB picture to at most 16 colours and one palette index per pixel. The pixels are
 * first condensed into a histogram, whose used cells, with their CIELAB values in a parallel
 * array, feed three steps that pass on one list of centres: one makes it, one moves it, one rounds
 * it. Duplicates are then dropped and one of three mappers fills the index. The order matters: the
 * mappers must work with the rounded palette, or the error they spread would be measured against
 * colours the result does not hold.
 */
#include "host/web/portable-quantise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/quantise-steps.h"

namespace tx::web {

namespace {

using tools::Dither;
using tools::RgbImage;

using Colour = std::array<double, 3>;
constexpr int kColours = 16;

// Weighted distance in sRGB ("redmean"), the measure the desktop importer maps with.
double distance(const Colour& a, const Colour& b) {
  // The red weight grows from 2 to about 3 as the mean red goes from 0 to 255, while blue falls
  // from about 3 to 2. The result stays squared, so thresholds on it are squared too.
  double rm = (a[0] + b[0]) / 2, dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return (2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db;
}

// CIELAB (D65) of an sRGB colour: the space the colour error is measured in, so colours
// are matched there.
double linear(double v8) {
  double c = v8 / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The straight piece avoids the cube root's steep slope near black. Both pieces meet at t =
// 216/24389, where each gives 24/116, about 0.207.
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
Colour toLab(const Colour& c) {
  const double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
  // Dividing by the white point brings white to x = y = z = 1 (nearly), hence L = 100 and a = b =
  // 0.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const double fx = labF(x), fy = labF(y), fz = labF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}
double labDistance(const Colour& a, const Colour& b) {
  return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// A palette with each entry's CIELAB beside it.
struct Palette {
  std::vector<Colour> rgb, lab;
  explicit Palette(std::vector<Colour> colours) : rgb(std::move(colours)) {
    for (const Colour& c : rgb) lab.push_back(toLab(c));
  }
  // Squared distances are enough for ranking; on a tie the lower index wins.
  size_t nearest(const Colour& wantLab) const {
    size_t best = 0;
    double bestD = 1e300;
    for (size_t i = 0; i < lab.size(); ++i) {
      const double d = labDistance(wantLab, lab[i]);
      if (d < bestD) bestD = d, best = i;
    }
    return best;
  }
};

// One cell of the histogram: 5 bits a component.
struct Bin {
  double count = 0;
  Colour sum{};
  // Needs count > 0, so histogram() drops empty cells and refine() skips centres that drew no
  // pixels.
  Colour mean() const { return {sum[0] / count, sum[1] / count, sum[2] / count}; }
};

std::vector<Bin> histogram(const RgbImage& img) {
  std::vector<Bin> cells(32768);
  const size_t n = size_t(img.width) * size_t(img.height);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = img.rgb.data() + 3 * i;
    // The top 5 bits of each component form the cell number: (255, 128, 8) gives 31, 16, 1 and so
    // cell 32257. The sums keep all 8 bits, so a cell's mean is finer than the cell.
    Bin& b = cells[size_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))];
    b.count += 1;
    for (int c = 0; c < 3; ++c) b.sum[size_t(c)] += p[c];
  }
  std::vector<Bin> used;
  for (const Bin& b : cells)
    if (b.count > 0) used.push_back(b);
  return used;
}

// Axis weights of the distance, for choosing where a box is widest.
constexpr Colour kAxisWeight{2.0, 4.0, 3.0};

// The mean and error hold only after measure(), which must run again whenever the bins change and
// needs at least one bin.
struct Box {
  std::vector<Bin> bins;
  double error = 0;  // weighted squared spread about the mean
  Colour mean{};
};

void measure(Box& b) {
  double count = 0;
  Colour sum{};
  for (const Bin& bin : b.bins) {
    count += bin.count;
    for (int c = 0; c < 3; ++c) sum[size_t(c)] += bin.sum[size_t(c)];
  }
  b.mean = {sum[0] / count, sum[1] / count, sum[2] / count};
  b.error = 0;
  for (const Bin& bin : b.bins) b.error += bin.count * distance(bin.mean(), b.mean);
}

// Splits the box with the largest error until there are 16 or none has two cells left, so a
// picture with few colours yields fewer centres.
std::vector<Colour> medianCut(const std::vector<Bin>& bins) {
  std::vector<Box> boxes(1);
  boxes[0].bins = bins;
  measure(boxes[0]);
  while (int(boxes.size()) < kColours) {
    auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return (a.bins.size() < 2 ? -1 : a.error) < (b.bins.size() < 2 ? -1 : b.error);
    });
    if (it->bins.size() < 2) break;
    Box& box = *it;
    // Split across the axis of widest weighted spread, at the median of the pixels.
    int axis = 0;
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
      double lo = 1e9, hi = -1e9;
      for (const Bin& bin : box.bins) {
        double v = bin.mean()[size_t(c)];
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
      // The weights apply to squared differences, hence the root for a length: a range of 10
      // counts as 20 in green but about 14 in red.
      double w = (hi - lo) * std::sqrt(kAxisWeight[size_t(c)]);
      if (w > widest) widest = w, axis = c;
    }
    std::sort(box.bins.begin(), box.bins.end(),
              [axis](const Bin& a, const Bin& b) { return a.mean()[size_t(axis)] < b.mean()[size_t(axis)]; });
    double total = 0;
    for (const Bin& bin : box.bins) total += bin.count;
    double run = 0;
    // The limits on cut leave at least one bin on each side. Counts 5, 3, 1, 1 total 10, so the
    // first bin already reaches half and cut stays 1.
    size_t cut = 1;
    for (; cut < box.bins.size() - 1; ++cut) {
      run += box.bins[cut - 1].count;
      if (run >= total / 2) break;
    }
    Box other;
    other.bins.assign(box.bins.begin() + std::ptrdiff_t(cut), box.bins.end());
    box.bins.resize(cut);
    // The box is a reference into boxes, so it must be finished before push_back, which may move
    // the elements.
    measure(box);
    measure(other);
    boxes.push_back(std::move(other));
  }
  std::vector<Colour> centres;
  for (const Box& b : boxes) centres.push_back(b.mean);
  return centres;
}

// k-means over the histogram, matched in CIELAB, each centre the mean of its colours.
void refine(const std::vector<Bin>& bins, const std::vector<Colour>& binLab, std::vector<Colour>& centres) {
  for (int round = 0; round < 16; ++round) {
    // A copy of the centres, so that all colours in a round are matched against the same
    // positions.
    const Palette pal(centres);
    std::vector<Bin> acc(centres.size());
    for (size_t k = 0; k < bins.size(); ++k) {
      Bin& a = acc[pal.nearest(binLab[k])];
      a.count += bins[k].count;
      for (int c = 0; c < 3; ++c) a.sum[size_t(c)] += bins[k].sum[size_t(c)];
    }
    bool moved = false;
    for (size_t i = 0; i < centres.size(); ++i) {
      // A centre that drew nothing keeps its place; its mean would be 0/0.
      if (acc[i].count == 0) continue;
      Colour m = acc[i].mean();
      // In squared units: a shift in green alone counts as movement only beyond a quarter of a
      // level.
      if (distance(m, centres[i]) > 0.25) moved = true;
      centres[i] = m;
    }
    if (!moved) break;
  }
}

// Gives a level from 0 to 15: 100 becomes 5.88 and rounds to 6, which stands for 102.
double snap4(double v8) { return std::round(std::clamp(v8, 0.0, 255.0) * 15 / 255); }

// Puts the centres on the hardware's grid of 4 bits a component: the nearest grid point,
// then whichever neighbouring point serves the centre's own colours best.
void snapToGrid(const std::vector<Bin>& bins, const std::vector<Colour>& binLab, std::vector<Colour>& centres) {
  std::vector<std::vector<size_t>> members(centres.size());
  {
    // Membership is settled before any centre moves, so the result for one centre does not depend
    // on those snapped earlier.
    const Palette pal(centres);
    for (size_t k = 0; k < bins.size(); ++k) members[pal.nearest(binLab[k])].push_back(k);
  }
  for (size_t i = 0; i < centres.size(); ++i) {
    const Colour base{snap4(centres[i][0]), snap4(centres[i][1]), snap4(centres[i][2])};
    Colour best = base;
    double bestError = 1e300;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dg = -1; dg <= 1; ++dg)
        for (int db = -1; db <= 1; ++db) {
          const Colour g{base[0] + dr, base[1] + dg, base[2] + db};
          if (std::min({g[0], g[1], g[2]}) < 0 || std::max({g[0], g[1], g[2]}) > 15) continue;
          const Colour lab = toLab({g[0] * 17, g[1] * 17, g[2] * 17});
          double error = 0;
          // The root sums plain distances, so a few far-off pixels pull less than they would with
          // squares.
          for (size_t k : members[i]) error += bins[k].count * std::sqrt(labDistance(binLab[k], lab));
          if (error < bestError) bestError = error, best = g;
        }
    centres[i] = {best[0] * 17, best[1] * 17, best[2] * 17};
  }
}

void floydSteinberg(const RgbImage& img, const Palette& pal, std::vector<uint8_t>& index) {
  const int w = img.width;
  // Error carried more than this far past a colour makes streaks rather than shades.
  constexpr double kMaxError = 72;
  // Pixel x uses slot x + 1. The spare slot at each end takes the error pushed past the row's
  // edge, which spares the loop bounds tests.
  std::vector<Colour> cur(size_t(w) + 2), next(size_t(w) + 2);
  for (int y = 0; y < img.height; ++y) {
    // After the swap this buffer still holds the errors of the row before, already used up.
    std::fill(next.begin(), next.end(), Colour{});
    const bool rtl = y & 1;  // serpentine
    for (int k = 0; k < w; ++k) {
      const int x = rtl ? w - 1 - k : k;
      const uint8_t* p = img.at(x, y);
      Colour want;
      for (int c = 0; c < 3; ++c)
        want[size_t(c)] = std::clamp(p[c] + std::clamp(cur[size_t(x) + 1][size_t(c)], -kMaxError, kMaxError), 0.0, 255.0);
      const size_t i = pal.nearest(toLab(want));
      index[size_t(y) * size_t(w) + size_t(x)] = uint8_t(i);
      const int dir = rtl ? -1 : 1;
      for (int c = 0; c < 3; ++c) {
        // The error is taken from the clamped value, so what the clamps cut off is not passed on.
        // An error of 16 splits into 7 ahead, 3 below behind, 5 below and 1 below ahead; dir
        // mirrors this on right-to-left rows.
        double e = want[size_t(c)] - pal.rgb[i][size_t(c)];
        cur[size_t(x + dir) + 1][size_t(c)] += e * 7 / 16;
        next[size_t(x - dir) + 1][size_t(c)] += e * 3 / 16;
        next[size_t(x) + 1][size_t(c)] += e * 5 / 16;
        next[size_t(x + dir) + 1][size_t(c)] += e * 1 / 16;
      }
    }
    std::swap(cur, next);
  }
}

// The desktop importer's ordered dither, matched in CIELAB.
void orderedDither(const RgbImage& img, const Palette& pal, std::vector<uint8_t>& index) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, y);
      const int t = tools::orderedDitherOffset(x, y);
      Colour c;
      // One offset shifts all three components, and nothing is carried over, so each pixel is
      // independent of its neighbours.
      for (int k = 0; k < 3; ++k) c[size_t(k)] = std::clamp(p[k] + t, 0, 255);
      index[size_t(y) * size_t(img.width) + size_t(x)] = uint8_t(pal.nearest(toLab(c)));
    }
}

}  // namespace

// On failure out is left untouched and the message is written only if error is not null.
bool portableQuantise(const RgbImage& image, Dither dither, tools::Quantised& out, std::string* error) {
  const size_t pixels = size_t(image.width) * size_t(image.height);
  if (pixels == 0 || image.rgb.size() < pixels * 3) {
    if (error) *error = "empty picture";
    return false;
  }
  const std::vector<Bin> bins = histogram(image);
  std::vector<Colour> binLab;
  // binLab[k] belongs to bins[k], so bins must keep its order from here on; medianCut sorts
  // copies.
  for (const Bin& b : bins) binLab.push_back(toLab(b.mean()));
  std::vector<Colour> centres = medianCut(bins);
  refine(bins, binLab, centres);
  snapToGrid(bins, binLab, centres);
  // Two entries may have come to one grid point; the duplicate is left unused.
  std::vector<Colour> distinct;
  // Exact comparison of doubles works here because snapped components are whole multiples of 17.
  for (const Colour& c : centres)
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  const Palette pal(distinct);

  std::vector<uint8_t> index(pixels, 0);
  switch (dither) {
    case Dither::kFloydSteinberg: floydSteinberg(image, pal, index); break;
    case Dither::kOrdered: orderedDither(image, pal, index); break;
    case Dither::kNone:
      for (size_t i = 0; i < pixels; ++i) {
        // Matches the pixel's own colour, not the mean of its histogram cell.
        const uint8_t* p = image.rgb.data() + 3 * i;
        index[i] = uint8_t(pal.nearest(toLab({double(p[0]), double(p[1]), double(p[2])})));
      }
      break;
  }

  // The palette's colours lie on the grid (multiples of 17).
  std::vector<game::PaletteEntry> grid;
  // Keeps the order of pal, which the numbers in index refer to.
  for (const Colour& c : pal.rgb) grid.push_back({uint8_t(c[0] / 17), uint8_t(c[1] / 17), uint8_t(c[2] / 17)});
  out = tools::darkestFirst(image.width, image.height, grid, index);
  return true;
}

}  // namespace tx::web

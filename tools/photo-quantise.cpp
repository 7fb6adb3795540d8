// The importer's quantiser: a palette on the hardware's grid of 4 bits a component chosen
// for the least CIEDE2000 error, then the picture mapped onto it. Plain C++, so that the
// desktop and the page make the same puzzle of the same picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "tools/colour-error.h"
#include "tools/quantise-steps.h"
#include "tools/quantise.h"

namespace tx::tools {

namespace {

constexpr int kColours = 16;

struct Colour {
  double r = 0, g = 0, b = 0;
};

// One cell of the histogram (5 bits a component): how many pixels, their mean colour.
struct Bin {
  double count = 0;
  Colour sum;
  Lab lab{};
  Colour mean() const { return {sum.r / count, sum.g / count, sum.b / count}; }
};

Lab labOf(const Colour& c) {
  const uint8_t v[3] = {uint8_t(std::lround(std::clamp(c.r, 0.0, 255.0))), uint8_t(std::lround(std::clamp(c.g, 0.0, 255.0))),
                        uint8_t(std::lround(std::clamp(c.b, 0.0, 255.0)))};
  return toLab(v);
}

double labDistance2(const Lab& a, const Lab& b) {
  return (a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b);
}

std::vector<Bin> histogram(const RgbImage& img) {
  std::vector<Bin> cells(32768);
  const size_t n = size_t(img.width) * size_t(img.height);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = img.rgb.data() + 3 * i;
    Bin& b = cells[size_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))];
    b.count += 1, b.sum.r += p[0], b.sum.g += p[1], b.sum.b += p[2];
  }
  std::vector<Bin> used;
  for (Bin& b : cells)
    if (b.count > 0) {
      b.lab = labOf(b.mean());
      used.push_back(b);
    }
  return used;
}

// A grid colour: 4 bits a component.
struct Grid {
  int r, g, b;
  bool operator==(const Grid&) const = default;
  Lab lab() const {
    const uint8_t v[3] = {expand4(r), expand4(g), expand4(b)};
    return toLab(v);
  }
};

Grid nearestGrid(const Colour& c) {
  auto s = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0) * 15 / 255)); };
  return {s(c.r), s(c.g), s(c.b)};
}

// Median cut in CIELAB: the box of largest weighted spread is split across its widest
// axis at the median of its pixels.
std::vector<std::vector<size_t>> medianCut(const std::vector<Bin>& bins) {
  std::vector<std::vector<size_t>> boxes(1);
  for (size_t i = 0; i < bins.size(); ++i) boxes[0].push_back(i);
  auto axisOf = [&](const Lab& l, int axis) { return axis == 0 ? l.l : axis == 1 ? l.a : l.b; };
  auto spread = [&](const std::vector<size_t>& box, int& widest) {
    double best = -1;
    for (int axis = 0; axis < 3; ++axis) {
      double n = 0, s = 0, s2 = 0;
      for (size_t k : box) {
        const double v = axisOf(bins[k].lab, axis);
        n += bins[k].count, s += bins[k].count * v, s2 += bins[k].count * v * v;
      }
      const double var = s2 - s * s / n;
      if (var > best) best = var, widest = axis;
    }
    return best;
  };
  while (int(boxes.size()) < kColours) {
    size_t pick = boxes.size();
    int axis = 0;
    double most = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      int a = 0;
      const double s = spread(boxes[i], a);
      if (s > most) most = s, pick = i, axis = a;
    }
    if (pick == boxes.size()) break;
    std::vector<size_t>& box = boxes[pick];
    std::sort(box.begin(), box.end(), [&](size_t x, size_t y) { return axisOf(bins[x].lab, axis) < axisOf(bins[y].lab, axis); });
    double total = 0;
    for (size_t k : box) total += bins[k].count;
    double run = 0;
    size_t cut = 1;
    for (; cut < box.size() - 1; ++cut) {
      run += bins[box[cut - 1]].count;
      if (run >= total / 2) break;
    }
    std::vector<size_t> other(box.begin() + std::ptrdiff_t(cut), box.end());
    box.resize(cut);
    boxes.push_back(std::move(other));
  }
  return boxes;
}

// The palette as it is refined: each entry's colour in RGB (the mean of its pixels) and
// in CIELAB.
struct Centre {
  Colour rgb;
  Lab lab{};
};

Centre meanOf(const std::vector<Bin>& bins, const std::vector<size_t>& members) {
  Centre c;
  double n = 0, l = 0, a = 0, b = 0;
  for (size_t k : members) {
    const Bin& bin = bins[k];
    n += bin.count;
    c.rgb.r += bin.sum.r, c.rgb.g += bin.sum.g, c.rgb.b += bin.sum.b;
    l += bin.count * bin.lab.l, a += bin.count * bin.lab.a, b += bin.count * bin.lab.b;
  }
  c.rgb = {c.rgb.r / n, c.rgb.g / n, c.rgb.b / n};
  c.lab = {l / n, a / n, b / n};
  return c;
}

// k-means over the histogram in CIELAB.
void refine(const std::vector<Bin>& bins, std::vector<Centre>& centres) {
  for (int round = 0; round < 24; ++round) {
    std::vector<std::vector<size_t>> members(centres.size());
    for (size_t k = 0; k < bins.size(); ++k) {
      size_t best = 0;
      double bestD = 1e300;
      for (size_t i = 0; i < centres.size(); ++i) {
        const double d = labDistance2(bins[k].lab, centres[i].lab);
        if (d < bestD) bestD = d, best = i;
      }
      members[best].push_back(k);
    }
    double moved = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
      if (members[i].empty()) continue;
      const Centre c = meanOf(bins, members[i]);
      moved = std::max(moved, labDistance2(c.lab, centres[i].lab));
      centres[i] = c;
    }
    if (moved < 0.01) break;
  }
}

// The palette on the grid, improved in turns: each colour's pixels go to their nearest
// entry in CIEDE2000, then each entry moves to whichever grid point near it serves its
// pixels best, until nothing improves.
std::vector<Grid> onGrid(const std::vector<Bin>& bins, const std::vector<Centre>& centres) {
  std::vector<Grid> grid;
  for (const Centre& c : centres) grid.push_back(nearestGrid(c.rgb));
  std::vector<Lab> gridLab;
  auto relab = [&] {
    gridLab.clear();
    for (const Grid& g : grid) gridLab.push_back(g.lab());
  };
  relab();
  double last = 1e300;
  for (int round = 0; round < 8; ++round) {
    std::vector<std::vector<size_t>> members(grid.size());
    double total = 0;
    for (size_t k = 0; k < bins.size(); ++k) {
      double bestD = 0;
      members[nearestDeltaE2000(bins[k].lab, gridLab, &bestD)].push_back(k);
      total += bins[k].count * bestD;
    }
    if (total >= last * 0.9995) break;
    last = total;
    for (size_t i = 0; i < grid.size(); ++i) {
      if (members[i].empty()) continue;
      const Grid base = nearestGrid(meanOf(bins, members[i]).rgb);
      Grid best = grid[i];
      double bestError = 1e300;
      auto consider = [&](const Grid& g) {
        if (std::min({g.r, g.g, g.b}) < 0 || std::max({g.r, g.g, g.b}) > 15) return;
        const Lab lab = g.lab();
        double error = 0;
        for (size_t k : members[i]) error += bins[k].count * deltaE2000(bins[k].lab, lab);
        if (error < bestError) bestError = error, best = g;
      };
      consider(grid[i]);
      for (int dr = -1; dr <= 1; ++dr)
        for (int dg = -1; dg <= 1; ++dg)
          for (int db = -1; db <= 1; ++db) consider({base.r + dr, base.g + dg, base.b + db});
      grid[i] = best;
    }
    relab();
  }
  // Two entries on one grid point: the second is left out.
  std::vector<Grid> distinct;
  for (const Grid& g : grid)
    if (std::find(distinct.begin(), distinct.end(), g) == distinct.end()) distinct.push_back(g);
  return distinct;
}

// The palette's entries with their CIELAB and 8-bit colours; nearest entries found in
// CIEDE2000, remembered for each 24-bit colour asked.
struct Palette {
  std::vector<Grid> grid;
  std::vector<Lab> lab;
  std::vector<Colour> rgb;
  std::unordered_map<uint32_t, uint8_t> known;

  explicit Palette(std::vector<Grid> g) : grid(std::move(g)) {
    for (const Grid& e : grid) {
      lab.push_back(e.lab());
      rgb.push_back({double(expand4(e.r)), double(expand4(e.g)), double(expand4(e.b))});
    }
  }
  uint8_t nearest(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    if (auto it = known.find(key); it != known.end()) return it->second;
    const uint8_t v[3] = {r, g, b};
    const Lab want = toLab(v);
    const uint8_t best = uint8_t(nearestDeltaE2000(want, lab));
    known.emplace(key, best);
    return best;
  }
  // Nearest in weighted sRGB ("redmean"), the space the ordered dither's offsets are
  // added in: a flat colour's offsets then stay with it.
  uint8_t nearestInRgb(int r, int g, int b) const {
    uint8_t best = 0;
    double bestD = 1e300;
    for (size_t i = 0; i < rgb.size(); ++i) {
      const double rm = (r + rgb[i].r) / 2, dr = r - rgb[i].r, dg = g - rgb[i].g, db = b - rgb[i].b;
      const double d = (2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db;
      if (d < bestD) bestD = d, best = uint8_t(i);
    }
    return best;
  }
};

uint8_t clamp8(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

// How much of a pixel's error is passed on: less where the picture is busy (edges and
// texture hide banding, and dithering there only adds noise), most where it is smooth.
std::vector<float> carried(const RgbImage& img) {
  // Measured on photographs against pngquant's dithered result: less than this leaves
  // banding in skies, more adds noise in texture.
  constexpr double kMost = 0.7, kBusiest = 60;
  const int w = img.width, h = img.height;
  std::vector<float> out(size_t(w) * size_t(h));
  auto luma = [&](int x, int y) {
    const uint8_t* p = img.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double c = luma(x, y);
      const double busy = std::max({std::abs(luma(x - 1, y) - c), std::abs(luma(x + 1, y) - c),
                                    std::abs(luma(x, y - 1) - c), std::abs(luma(x, y + 1) - c)});
      out[size_t(y) * size_t(w) + size_t(x)] = float(kMost * std::clamp(1 - busy / kBusiest, 0.2, 1.0));
    }
  return out;
}

// Floyd-Steinberg, serpentine, carrying what carried() says and never more than a
// palette step, so that single pixels stray less from their own colour.
void floydSteinberg(const RgbImage& img, Palette& pal, std::vector<uint8_t>& index) {
  constexpr double kMaxError = 40;
  const std::vector<float> share = carried(img);
  const int w = img.width;
  std::vector<Colour> cur(size_t(w) + 2), next(size_t(w) + 2);
  for (int y = 0; y < img.height; ++y) {
    std::fill(next.begin(), next.end(), Colour{});
    const bool rtl = y & 1;
    const int dir = rtl ? -1 : 1;
    for (int k = 0; k < w; ++k) {
      const int x = rtl ? w - 1 - k : k;
      const uint8_t* p = img.at(x, y);
      const Colour& e = cur[size_t(x) + 1];
      auto lim = [&](double v) { return std::clamp(v, -kMaxError, kMaxError); };
      const Colour want{p[0] + lim(e.r), p[1] + lim(e.g), p[2] + lim(e.b)};
      const uint8_t i = pal.nearest(clamp8(want.r), clamp8(want.g), clamp8(want.b));
      const size_t at = size_t(y) * size_t(w) + size_t(x);
      index[at] = i;
      const double f = share[at];
      const Colour err{(want.r - pal.rgb[i].r) * f, (want.g - pal.rgb[i].g) * f, (want.b - pal.rgb[i].b) * f};
      auto add = [](Colour& c, const Colour& d, double part) { c.r += d.r * part, c.g += d.g * part, c.b += d.b * part; };
      add(cur[size_t(x + dir) + 1], err, 7.0 / 16);
      add(next[size_t(x - dir) + 1], err, 3.0 / 16);
      add(next[size_t(x) + 1], err, 5.0 / 16);
      add(next[size_t(x + dir) + 1], err, 1.0 / 16);
    }
    std::swap(cur, next);
  }
}

}  // namespace

bool quantisePhoto(const RgbImage& image, Dither dither, Quantised& out, std::string* error) {
  const size_t pixels = size_t(image.width) * size_t(image.height);
  if (pixels == 0 || image.rgb.size() < pixels * 3) {
    if (error) *error = "empty picture";
    return false;
  }
  const std::vector<Bin> bins = histogram(image);
  std::vector<Centre> centres;
  for (const std::vector<size_t>& box : medianCut(bins)) centres.push_back(meanOf(bins, box));
  refine(bins, centres);
  Palette pal(onGrid(bins, centres));

  std::vector<uint8_t> index(pixels, 0);
  switch (dither) {
    case Dither::kFloydSteinberg:
      floydSteinberg(image, pal, index);
      break;
    case Dither::kOrdered:
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const uint8_t* p = image.at(x, y);
          const int t = orderedDitherOffset(x, y);
          auto c = [&](int v) { return uint8_t(std::clamp(v + t, 0, 255)); };
          index[size_t(y) * size_t(image.width) + size_t(x)] = pal.nearestInRgb(c(p[0]), c(p[1]), c(p[2]));
        }
      break;
    case Dither::kNone:
      for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = image.rgb.data() + 3 * i;
        index[i] = pal.nearest(p[0], p[1], p[2]);
      }
      break;
  }
  std::vector<game::PaletteEntry> grid;
  for (const Grid& g : pal.grid) grid.push_back({uint8_t(g.r), uint8_t(g.g), uint8_t(g.b)});
  out = darkestFirst(image.width, image.height, grid, index);
  return true;
}

}  // namespace tx::tools

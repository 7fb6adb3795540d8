/*
 * Reduces an RGB picture to at most 16 colours on a grid of 4 bits a component, using
 * libimagequant for the palette. For Floyd-Steinberg or no dithering the library also maps the
 * pixels; for ordered dithering it gives only the palette, and the mapping is done here against
 * the snapped colours. Both ways end in darkestFirst(), which sorts the palette and renumbers the
 * indexes.
 */
#include "tools/quantise.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "tools/quantise-steps.h"

namespace tx::tools {

namespace {

// One deleter overloaded for the three library handles, so each early return in quantise() frees
// whatever exists by then.
struct LiqDeleter {
  void operator()(liq_attr* a) const { liq_attr_destroy(a); }
  void operator()(liq_image* i) const { liq_image_destroy(i); }
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};
template <class T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// Rounds 0..255 to the nearest of 0..15: 8 gives 247 / 255 = 0, 9 gives 262 / 255 = 1, and 255
// gives 15.
int snap4(int v8) { return (v8 * 15 + 127) / 255; }

// Weighted distance in sRGB ("redmean"): cheap and close enough to perception for
// picking among 16 colours.
int colourDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
  int rm = (r1 + r2) / 2, dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
  // Green weighs 4; red rises from 2 to about 3 as the mean red grows, while blue falls from about
  // 3 to 2.
  return ((512 + rm) * dr * dr >> 8) + 4 * dg * dg + ((767 - rm) * db * db >> 8);
}

int nearest(const std::array<std::array<int, 3>, 16>& pal, int count, int r, int g, int b) {
  int best = 0, bestD = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    int d = colourDistance(r, g, b, pal[size_t(i)][0], pal[size_t(i)][1], pal[size_t(i)][2]);
    // Strictly less, so equal distances keep the lower entry.
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

void orderedDither(const RgbImage& img, const std::array<std::array<int, 3>, 16>& pal, int count,
                   std::vector<uint8_t>& index) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, y);
      const int t = orderedDitherOffset(x, y);
      // One offset for all three components makes a pixel lighter or darker rather than tinted,
      // except where the clamp cuts in.
      auto c = [&](int v) { return std::clamp(v + t, 0, 255); };
      index[size_t(y) * size_t(img.width) + size_t(x)] = uint8_t(nearest(pal, count, c(p[0]), c(p[1]), c(p[2])));
    }
}

}  // namespace

bool quantise(const RgbImage& image, Dither dither, Quantised& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  const size_t pixels = size_t(image.width) * size_t(image.height);
  // The loop below reads three bytes for every pixel, so a short buffer is refused first.
  if (pixels == 0 || image.rgb.size() < pixels * 3) return fail("empty picture");
  // The library may read these pixels until the image handle is destroyed; declared before it, the
  // buffer outlives it.
  std::vector<uint8_t> rgba(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    rgba[4 * i] = image.rgb[3 * i];
    rgba[4 * i + 1] = image.rgb[3 * i + 1];
    rgba[4 * i + 2] = image.rgb[3 * i + 2];
    rgba[4 * i + 3] = 255;
  }
  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr) return fail("the quantiser could not start");
  liq_set_max_colors(attr.get(), 16);
  liq_set_speed(attr.get(), 3);
  // 4 bits a component: the palette comes out on the hardware's own grid.
  liq_set_min_posterization(attr.get(), 4);
  LiqPtr<liq_image> img(liq_image_create_rgba(attr.get(), rgba.data(), image.width, image.height, 0));
  if (!img) return fail("the quantiser refused the picture");
  liq_result* raw = nullptr;
  if (liq_image_quantize(img.get(), attr.get(), &raw) != LIQ_OK || !raw) return fail("the quantiser found no palette");
  LiqPtr<liq_result> res(raw);

  std::vector<uint8_t> index(pixels, 0);
  const liq_palette* lp = nullptr;
  if (dither == Dither::kOrdered) {
    // Taken without remapping; index stays all zero until orderedDither() fills it.
    lp = liq_get_palette(res.get());
  } else {
    liq_set_dithering_level(res.get(), dither == Dither::kFloydSteinberg ? 1.0f : 0.0f);
    if (liq_write_remapped_image(res.get(), img.get(), index.data(), index.size()) != LIQ_OK)
      return fail("the quantiser could not map the picture");
    // Remapping refines the palette; this is the one the indexes refer to.
    lp = liq_get_palette(res.get());
  }
  const int count = std::clamp<int>(int(lp->count), 1, 16);
  std::array<std::array<int, 3>, 16> pal{};
  std::array<game::PaletteEntry, 16> grid{};
  for (int i = 0; i < count; ++i) {
    const liq_color& c = lp->entries[i];
    grid[size_t(i)] = {uint8_t(snap4(c.r)), uint8_t(snap4(c.g)), uint8_t(snap4(c.b))};
    // Distances are measured in 8 bits, so the snapped entries are widened again and pixels are
    // compared with the colours that the result will hold.
    pal[size_t(i)] = {expand4(grid[size_t(i)].red), expand4(grid[size_t(i)].green), expand4(grid[size_t(i)].blue)};
  }
  if (dither == Dither::kOrdered) orderedDither(image, pal, count, index);
  out = darkestFirst(image.width, image.height, std::span(grid).first(size_t(count)), index);
  return true;
}

}  // namespace tx::tools

/*
 * Checks portableQuantise by its results alone. Generated scenes with noise go through both it and
 * the desktop quantiser, and the two mean colour errors are compared for each dither. Two
 * synthetic pictures then check that colours which fit four bits a channel survive, and that the
 * palette's range and order and the indices hold. The last test covers the refusal of an empty
 * picture.
 */
#include "host/web/portable-quantise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tools/colour-error.h"
#include "tools/gen/pictures.h"
#include "tools/import.h"
#include "tools/quantise.h"

namespace tx::web {
namespace {

using tools::Dither;
using tools::Quantised;
using tools::RgbImage;

constexpr Dither kDithers[] = {Dither::kFloydSteinberg, Dither::kOrdered, Dither::kNone};
const char* ditherName(Dither d) {
  return d == Dither::kFloydSteinberg ? "fs" : d == Dither::kOrdered ? "ordered" : "none";
}

// What a camera gives, small: a scene of soft gradients and fine detail with sensor
// noise, cut to the centred square and resampled as the importer does.
RgbImage photo(RgbImage scene, uint32_t seed) {
  for (uint8_t& v : scene.rgb) {
    seed = seed * 1664525u + 1013904223u;
    // The top four bits of the generator give 0..15, so the noise runs from -8 to 7. The sum is
    // made in int and clamped: a sample of 3 with noise -8 becomes 0, where a plain cast would
    // wrap it to 251.
    v = uint8_t(std::clamp(int(v) + int(seed >> 28) - 8, 0, 255));
  }
  RgbImage out;
  tools::ImportOptions o;
  EXPECT_TRUE(tools::preparePicture(scene, o, out, nullptr));
  return out;
}

TEST(PortableQuantise, ColourErrorWithinTenPercentOfTheDesktopImporter) {
  struct Case {
    const char* name;
    RgbImage picture;
  };
  const Case cases[] = {
      {"harbour at night", photo(tools::gen::harbourAtNight(480, 360), 1)},
      {"sunset", photo(tools::gen::sunsetMountains(480, 360), 2)},
      {"mosaic", photo(tools::gen::mosaic(400, 400), 3)},
  };
  for (const Case& c : cases)
    for (Dither d : kDithers) {
      Quantised desktop, portable;
      ASSERT_TRUE(tools::quantise(c.picture, d, desktop));
      ASSERT_TRUE(portableQuantise(c.picture, d, portable));
      const double want = tools::meanDeltaE(c.picture, desktop);
      const double got = tools::meanDeltaE(c.picture, portable);
      std::printf("  %s, %s: mean delta E %.2f (desktop %.2f, ratio %.3f)\n", c.name, ditherName(d), got, want,
                  got / want);
      // The limit is relative to the desktop result for the same picture and dither: where that is
      // 5.00, up to 5.50 passes.
      EXPECT_LE(got, want * 1.10) << c.name << ", " << ditherName(d);
    }
}

TEST(PortableQuantise, ColoursOnTheHardwareGridComeOutExactly) {
  const std::vector<game::PaletteEntry> colours = {{15, 0, 0}, {0, 0, 0}, {3, 9, 12}, {15, 15, 15}, {7, 2, 0}};
  RgbImage img = RgbImage::blank(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Cuts the width into five upright bands: x = 12 gives 60 / 64 = 0, x = 13 gives 65 / 64 =
      // 1, and x = 63 gives 315 / 64 = 4, the last colour.
      const auto& c = colours[size_t(x * int(colours.size()) / 64)];
      uint8_t* p = img.at(x, y);
      p[0] = tools::expand4(c.red), p[1] = tools::expand4(c.green), p[2] = tools::expand4(c.blue);
    }
  for (Dither d : kDithers) {
    Quantised q;
    ASSERT_TRUE(portableQuantise(img, d, q));
    EXPECT_LT(tools::meanDeltaE(img, q), 0.01) << ditherName(d);
  }
}

TEST(PortableQuantise, PaletteOnFourBitsDarkestFirstAndEveryIndexInIt) {
  RgbImage img = RgbImage::blank(128, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      uint8_t* p = img.at(x, y);
      // The factors keep each channel inside a byte: red ends at 254, green at 252, and blue falls
      // from 255 to 1.
      p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 4), p[2] = uint8_t(255 - x * 2);
    }
  auto brightness = [](const game::PaletteEntry& e) { return 2 * e.red + 5 * e.green + e.blue; };
  for (Dither d : kDithers) {
    Quantised q;
    ASSERT_TRUE(portableQuantise(img, d, q));
    ASSERT_EQ(q.index.size(), size_t(128 * 64));
    for (int i = 0; i < 16; ++i) {
      const auto& e = q.palette.entry[size_t(i)];
      EXPECT_LE(std::max({e.red, e.green, e.blue}), 15) << i;
      if (i) {
        EXPECT_LE(brightness(q.palette.entry[size_t(i - 1)]), brightness(e)) << ditherName(d) << " entry " << i;
      }
    }
    // meanDeltaE masks each index with 15, so an index of 16 would be measured as entry 0 there;
    // only this check sees it.
    for (uint8_t v : q.index) ASSERT_LT(v, 16);
    EXPECT_LT(tools::meanDeltaE(img, q), 25.0) << ditherName(d);
  }
}

TEST(PortableQuantise, AnEmptyPictureIsRefusedWithAReason) {
  Quantised q;
  std::string why;
  EXPECT_FALSE(portableQuantise(RgbImage{}, Dither::kFloydSteinberg, q, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace tx::web

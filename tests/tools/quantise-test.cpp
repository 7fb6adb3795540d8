#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tools/colour-error.h"
#include "tools/quantise.h"

namespace tx::tools {
namespace {

// Vertical bars of the given 4-bit colours.
RgbImage bars(const std::vector<game::PaletteEntry>& colours, int w = 64, int h = 32) {
  RgbImage img = RgbImage::blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const game::PaletteEntry& c = colours[size_t(x * int(colours.size()) / w)];
      uint8_t* p = img.at(x, y);
      p[0] = expand4(c.red), p[1] = expand4(c.green), p[2] = expand4(c.blue);
    }
  return img;
}

int brightness(const game::PaletteEntry& e) { return 2 * e.red + 5 * e.green + e.blue; }

TEST(Quantise, ColoursOnTheHardwareGridComeOutExactlyInEveryDither) {
  const std::vector<game::PaletteEntry> colours = {{15, 0, 0}, {0, 0, 0}, {3, 9, 12}, {15, 15, 15}, {7, 2, 0}};
  for (Dither d : {Dither::kFloydSteinberg, Dither::kOrdered, Dither::kNone}) {
    RgbImage img = bars(colours);
    Quantised q;
    ASSERT_TRUE(quantisePhoto(img, d, q));
    ASSERT_EQ(q.index.size(), size_t(64 * 32));
    EXPECT_LT(meanDeltaE(img, q), 0.01) << int(d);
  }
}

TEST(Quantise, PaletteHasFourBitComponentsDarkestFirst) {
  // A smooth ramp through many colours: more than 16, so the quantiser must choose.
  RgbImage img = RgbImage::blank(128, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 4), p[2] = uint8_t(255 - x * 2);
    }
  for (Dither d : {Dither::kFloydSteinberg, Dither::kOrdered, Dither::kNone}) {
    Quantised q;
    ASSERT_TRUE(quantisePhoto(img, d, q));
    for (int i = 0; i < 16; ++i) {
      const auto& e = q.palette.entry[size_t(i)];
      EXPECT_LE(std::max({e.red, e.green, e.blue}), 15) << i;
      if (i) {
        EXPECT_LE(brightness(q.palette.entry[size_t(i - 1)]), brightness(e)) << "entry " << i;
      }
    }
    for (uint8_t v : q.index) ASSERT_LT(v, 16);
    // Per pixel, 16 colours over this ramp sit some 16-20 apart; a palette whose entries
    // no longer match the indexes (a slip in the sorting) lands far above that.
    EXPECT_LT(meanDeltaE(img, q), 25.0) << int(d);
  }
}

TEST(Quantise, DeltaEOfKnownColours) {
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, grey[3] = {119, 119, 119};
  EXPECT_NEAR(deltaE76(black, white), 100.0, 0.01);
  EXPECT_NEAR(deltaE76(grey, grey), 0.0, 1e-9);
  EXPECT_NEAR(deltaE76(black, grey), 50.0, 0.5);
}

TEST(Quantise, EmptyPictureIsRefused) {
  Quantised q;
  std::string why;
  EXPECT_FALSE(quantisePhoto(RgbImage{}, Dither::kNone, q, &why));
  EXPECT_FALSE(why.empty());
}

TEST(ColourError, Ciede2000MatchesPublishedPairs) {
  // Pairs from the CIEDE2000 test data published with the formula's implementation notes.
  struct Case {
    Lab a, b;
    double want;
  } cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaE2000(c.a, c.b), c.want, 5e-5) << c.want;
    EXPECT_NEAR(deltaE2000(c.b, c.a), c.want, 5e-5) << c.want;
  }
}

TEST(ColourError, NearestIsTheFirstOfTheBestAsTryingEachInTurn) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, uint8_t(seed >> 24); };
  auto labOf = [](uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t c[3] = {r, g, b};
    return toLab(c);
  };
  auto byTurns = [](const Lab& want, const std::vector<Lab>& entries) {
    size_t best = 0;
    double bestD = 1e300;
    for (size_t i = 0; i < entries.size(); ++i)
      if (const double d = deltaE2000(want, entries[i]); d < bestD) bestD = d, best = i;
    return std::pair{best, bestD};
  };
  // Palettes on the 4-bit grid as the quantiser makes them, with twins (equal entries must
  // give the first), one of one entry, none, and one too long to be ordered.
  for (size_t size : {16u, 16u, 16u, 8u, 1u, 0u, 100u}) {
    std::vector<Lab> entries;
    for (size_t i = 0; i < size; ++i) entries.push_back(labOf(uint8_t(next() & 0xf0), uint8_t(next() & 0xf0), uint8_t(next() & 0xf0)));
    if (size >= 8) entries[size - 1] = entries[1], entries[size / 2] = entries[2];
    for (int k = 0; k < 3000; ++k) {
      // Now and then an entry's own colour, so that a distance of 0 and its twin are asked.
      const Lab want = k % 10 == 0 && size ? entries[size_t(k) % size] : labOf(next(), next(), next());
      double distance = -1;
      const size_t got = nearestDeltaE2000(want, entries, &distance);
      const auto [best, bestD] = byTurns(want, entries);
      ASSERT_EQ(got, best) << size << " " << k;
      ASSERT_EQ(distance, bestD) << size << " " << k;
    }
  }
}

}  // namespace
}  // namespace tx::tools

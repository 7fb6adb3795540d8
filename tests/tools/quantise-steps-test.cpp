#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/quantise-steps.h"

namespace tx::tools {
namespace {

// Every index follows its colour to the new place; the entries no colour uses are black
// and come first, in their own order, before a black that is used.
TEST(QuantiseSteps, DarkestFirstKeepsEachPixelOnItsColour) {
  const std::vector<game::PaletteEntry> colours = {{15, 15, 15}, {0, 0, 0}, {15, 0, 0}, {0, 0, 15}, {0, 15, 0}};
  const std::vector<uint8_t> index = {0, 1, 2, 3, 4, 0, 2};
  const Quantised q = darkestFirst(7, 1, colours, index);
  EXPECT_EQ(q.width, 7);
  EXPECT_EQ(q.height, 1);
  // Brightness 2R + 5G + B: black 0, blue 15, red 30, green 75, white 120.
  const game::PaletteEntry want[] = {{0, 0, 0}, {0, 0, 15}, {15, 0, 0}, {0, 15, 0}, {15, 15, 15}};
  for (size_t k = 0; k < 11; ++k) EXPECT_EQ(q.palette.entry[k], game::PaletteEntry{}) << k;
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(q.palette.entry[11 + k], want[k]) << k;
  EXPECT_EQ(q.index, (std::vector<uint8_t>{15, 11, 13, 12, 14, 15, 13}));
}

TEST(QuantiseSteps, TheOrderedThresholdIsCentredAndTilesEveryEightPixels) {
  int sum = 0, lo = 0, hi = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int t = orderedDitherOffset(x, y);
      EXPECT_EQ(orderedDitherOffset(x + 8, y + 16), t);
      sum += t, lo = std::min(lo, t), hi = std::max(hi, t);
    }
  // Each of the 64 thresholds once, spread over about 40 levels of a component.
  EXPECT_EQ(lo, -19);
  EXPECT_EQ(hi, 19);
  EXPECT_EQ(sum, 0);
}

}  // namespace
}  // namespace tx::tools

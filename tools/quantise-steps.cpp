/*
 * Supplies the two ends of a quantiser's work: a threshold to shift each pixel by before its
 * colour is chosen, and the final reordering of palette and indexes by brightness. The two
 * functions share no state. The reordering has to come last, because it renumbers the entries that
 * the indexes refer to.
 */
#include "tools/quantise-steps.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tx::tools {

int orderedDitherOffset(int x, int y) {
  static constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                       {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                       {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                       {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // The spread of the threshold: about the gap between neighbouring palette colours.
  constexpr int kSpread = 40;
  // Centres the matrix on zero so that the picture's overall brightness holds: 0 gives -63 * 40 /
  // 128 = -19, and 63 gives 19.
  return (kBayer[y & 7][x & 7] * 2 + 1 - 64) * kSpread / 128;
}

Quantised darkestFirst(int width, int height, std::span<const game::PaletteEntry> colours,
                       std::span<const uint8_t> index) {
  constexpr int kColours = 16;
  const int count = std::min(int(colours.size()), kColours);
  std::array<int, kColours> order;
  std::iota(order.begin(), order.end(), 0);
  auto luma = [&](int i) {
    // Below black's 0, so unused slots sort ahead even of a real black.
    if (i >= count) return -1;
    const game::PaletteEntry& c = colours[size_t(i)];
    return 2 * c.red + 5 * c.green + c.blue;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return luma(a) < luma(b); });
  std::array<uint8_t, kColours> newIndex{};
  Quantised out{width, height, {}, {}};
  for (int k = 0; k < kColours; ++k) {
    const int i = order[size_t(k)];
    // The inverse of order: with white in slot 0 and black in slot 1, they become 15 and 14.
    newIndex[size_t(i)] = uint8_t(k);
    if (i < count) out.palette.entry[size_t(k)] = colours[size_t(i)];
  }
  out.index.resize(index.size());
  for (size_t i = 0; i < index.size(); ++i) out.index[i] = newIndex[index[i] & 15];
  return out;
}

}  // namespace tx::tools

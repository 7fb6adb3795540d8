/*
 * Splits a full screen into two plane-sized buffers and rebuilds it, with one buffer standing for
 * the three equal planes B, R and G.
 */
#include "pictures/formats/screen-files.h"

#include <algorithm>
#include <cassert>

namespace tx::game {

bool encodeScreenFiles(const PlaneImage& screen, ScreenFiles& out) {
  assert(screen.width == kScreenWidth && screen.height == kScreenHeight);
  const auto& b = screen.plane[kPlaneB];
  const auto& r = screen.plane[kPlaneR];
  const auto& g = screen.plane[kPlaneG];
  // Everything is compared before out is touched, so a refused screen leaves it as it was.
  for (size_t i = 0; i < kPlaneBytes; ++i)
    if (b[i] != r[i] || b[i] != g[i]) return false;
  out.file1 = screen.plane[kPlaneE];
  out.file2 = b;
  return true;
}

PlaneImage decodeScreenFiles(std::span<const uint8_t> file1, std::span<const uint8_t> file2) {
  // Starting from zeros means that a short file leaves the rest of its planes 0.
  PlaneImage s = PlaneImage::blank(kScreenWidth, kScreenHeight);
  for (int p : {kPlaneB, kPlaneR, kPlaneG}) loadPlaneFile(file2, s.plane[size_t(p)]);
  loadPlaneFile(file1, s.plane[kPlaneE]);
  return s;
}

void loadPlaneFile(std::span<const uint8_t> bytes, std::vector<uint8_t>& plane) {
  if (plane.size() < kPlaneBytes) plane.resize(kPlaneBytes, 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), kPlaneBytes), plane.begin());
}

}  // namespace tx::game

#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/formats/planes.h"

namespace tx::game {

// Screen files: base + "2.DAT" is loaded into planes B, R and G alike, base + "1.DAT"
// into plane E, so a background pixel is 7 a + 8 b (a its bit in file 2, b in file 1)
// and only colours 0, 7, 8 and 15 can be shown.
struct ScreenFiles {
  std::vector<uint8_t> file1;  // plane E, 32,000 bytes
  std::vector<uint8_t> file2;  // planes B, R, G, 32,000 bytes
};
// The screen must use colours 0, 7, 8 and 15 only; returns false (and nothing) when a
// pixel has another colour.
bool encodeScreenFiles(const PlaneImage& screen, ScreenFiles& out);
PlaneImage decodeScreenFiles(std::span<const uint8_t> file1, std::span<const uint8_t> file2);

// Raw plane files (".B1", ".R1", ".G1", ".E1"): one plane of the full screen, 32,000
// bytes. Loading copies as many bytes as the file holds, up to one plane; a plane left
// short keeps what it held.
void loadPlaneFile(std::span<const uint8_t> bytes, std::vector<uint8_t>& plane);

}  // namespace tx::game

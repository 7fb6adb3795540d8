#pragma once
#include <cstdint>
#include <string_view>

#include "pictures/formats/planes.h"

namespace tx::game {

struct Game;

// Segments of the four planes (B, R, G, E) of the page being drawn.
inline constexpr uint16_t kPlaneSegments[4] = {0xA800, 0xB000, 0xB800, 0xE000};

// Loads a raw plane file into one plane of the page being drawn (as many bytes as it
// holds, never past the plane); a missing file leaves the plane as it was.
void LoadPlaneFile(Game& g, std::string_view name, int plane);
// base + "2.DAT" into planes B, R and G, base + "1.DAT" into plane E.
void LoadScreenFiles(Game& g, std::string_view base);
// base + ".B1", ".R1", ".G1", ".E1" into their planes, then the source palette.
void LoadSourcePicture(Game& g, std::string_view base);

}  // namespace tx::game

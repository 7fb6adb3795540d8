/*
 * Loads plane files into display memory, building their names from a base name and leaving each
 * load to LoadPlaneFile.
 */
#include "pictures/screen-files.h"

#include <string>

#include "pictures/palettes.h"
#include "shell/state/game.h"
#include "ui/text-store.h"

namespace tx::game {

void LoadPlaneFile(Game& g, std::string_view name, int plane) {
  // The mask keeps the index inside the four segments.
  LoadFileToMemory(g, name, 0, kPlaneSegments[plane & 3]);
}

void LoadScreenFiles(Game& g, std::string_view base) {
  const std::string light = std::string(base) + "2.DAT";
  const std::string dark = std::string(base) + "1.DAT";
  // Three loads of one file make these planes' bits equal.
  LoadPlaneFile(g, light, kPlaneB);
  LoadPlaneFile(g, light, kPlaneR);
  LoadPlaneFile(g, light, kPlaneG);
  LoadPlaneFile(g, dark, kPlaneE);
}

void LoadSourcePicture(Game& g, std::string_view base) {
  static constexpr const char* kExtensions[4] = {".B1", ".R1", ".G1", ".E1"};
  // The extensions must stay in plane order, as one index picks both.
  for (int plane = 0; plane < 4; ++plane) LoadPlaneFile(g, std::string(base) + kExtensions[plane], plane);
  LoadPalette(g, base, g.SourcePalette);
}

}  // namespace tx::game

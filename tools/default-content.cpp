#include "tools/default-content.h"

#include <functional>

#include "machine/charset/charset.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/formats/screen-files.h"
#include "tools/gen/pictures.h"
#include "tools/gen/screens.h"
#include "tools/quantise.h"

namespace tx::tools {

namespace {

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }


Quantised quantised(const RgbImage& img) {
  Quantised q;
  quantise(img, Dither::kFloydSteinberg, q);
  return q;
}

void addSource(std::vector<DriveFile>& out, const std::string& name, const RgbImage& img, bool textPalette) {
  Quantised q = quantised(img);
  game::PlaneImage planes = q.planes();
  const char* ext[4] = {".B1", ".R1", ".G1", ".E1"};
  for (int p = 0; p < 4; ++p) out.push_back({name + ext[p], planes.plane[size_t(p)]});
  if (textPalette) {
    out.push_back({name + ".PAL", bytesOf(game::encodePal(q.palette))});
  } else {
    auto rgb = game::encodeRgb(q.palette);
    out.push_back({name + ".RGB", {rgb.begin(), rgb.end()}});
  }
}

}  // namespace

game::BackupRecord trainingBoard() {
  game::BackupRecord r;
  r.puzzleName = "TRAINING.GRT";
  r.date = "2000-01-01";
  r.gridSize = 3;
  r.level = 1;
  r.moveCount = 0;
  r.board = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto at = [&](int col, int row) -> int16_t& { return r.board[size_t((row - 1) * 3 + (col - 1))]; };
  // Three one-step rotations, as the shuffle makes them: row 1 right, column 2 down,
  // row 3 left. The target is the sum of the amounts.
  int16_t t = at(3, 1);
  at(3, 1) = at(2, 1), at(2, 1) = at(1, 1), at(1, 1) = t;
  t = at(2, 3);
  at(2, 3) = at(2, 2), at(2, 2) = at(2, 1), at(2, 1) = t;
  t = at(1, 3);
  at(1, 3) = at(2, 3), at(2, 3) = at(3, 3), at(3, 3) = t;
  r.targetCount = 3;
  return r;
}

std::vector<DriveFile> defaultDriveFiles(DriveLanguage language) {
  std::vector<DriveFile> out;
  game::ScreenFiles screen;
  game::encodeScreenFiles(gen::gameScreen(), screen);
  out.push_back({"GAMEN1.DAT", screen.file1});
  out.push_back({"GAMEN2.DAT", screen.file2});
  // The title's buffer lies wherever the game allocated it; the loader ignores this.
  out.push_back({"KORVIN.PIC", game::encodeMemoryImage(0x2000, 0, game::encodeRectImage(gen::titlePicture()))});

  const int S = game::kPictureSize;
  const std::vector<DriveFile> intros = defaultIntroductions(language);
  auto addPuzzle = [&](const std::string& name, const std::string& ext, const RgbImage& img) {
    Quantised q = quantised(img);
    out.push_back({name + "." + ext, game::encodePuzzleRecords(q.planes(), q.palette)});
    for (const DriveFile& f : intros)
      if (f.name == name + ".DAT") out.push_back(f);
  };
  addPuzzle("STILLIFE", "GR4", gen::stillLife(S, S));
  addPuzzle("SUNSET", "GR4", gen::sunsetMountains(S, S));
  addPuzzle("FRACTAL", "GR4", gen::fractal(S, S));
  addPuzzle("HARBOUR", "GR4", gen::harbourAtNight(S, S));
  addPuzzle("MOSAIC", "GR4", gen::mosaic(S, S));
  addPuzzle("MAP", "GR4", gen::islandMap(S, S));
  addPuzzle("TRAINING", "GRT", gen::balloons(S, S));
  out.push_back({"TRAINING.BKT", bytesOf(game::writeBackupText(trainingBoard()))});

  addSource(out, "LAKE", gen::morningLake(game::kScreenWidth, game::kScreenHeight), false);
  addSource(out, "MARBLES", gen::marbles(game::kScreenWidth, game::kScreenHeight), true);
  return out;
}

}  // namespace tx::tools

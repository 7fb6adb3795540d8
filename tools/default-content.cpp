#include "tools/default-content.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "machine/charset/charset.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/formats/screen-files.h"
#include "tools/colour-error.h"
#include "tools/gen/pictures.h"
#include "tools/gen/screens.h"
#include "tools/quantise.h"

namespace tx::tools {

namespace {

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

Quantised quantised(const RgbImage& img) {
  Quantised q;
  quantisePhoto(img, Dither::kFloydSteinberg, q);
  return q;
}

// Every panel of a puzzle, in each division the game offers, looks unlike every other,
// so that each has a home a player can find. The quantiser maps a flat area onto one
// entry and its panels come out alike: such a panel gives up the pixel that costs least,
// which takes the nearest other entry, until none are alike.
void keepPanelsApart(const RgbImage& source, Quantised& q) {
  const int side = q.width;
  std::array<Lab, 16> entry{};
  for (size_t i = 0; i < 16; ++i) {
    const game::PaletteEntry& e = q.palette.entry[i];
    const uint8_t c[3] = {expand4(e.red), expand4(e.green), expand4(e.blue)};
    entry[i] = toLab(c);
  }
  // What changing a pixel costs in CIEDE2000, and its entry then; found when first asked.
  struct Change {
    double cost = 0;
    uint8_t to = 0;
    bool known = false, done = false;
  };
  std::vector<Change> change(q.index.size());
  // A flat area asks the same colour on the same entry many times over.
  std::unordered_map<uint32_t, std::pair<double, uint8_t>> costOf;
  auto changeAt = [&](size_t at) -> Change& {
    Change& c = change[at];
    if (c.known) return c;
    const uint8_t* p = source.rgb.data() + 3 * at;
    const uint32_t key = uint32_t(p[0]) << 20 | uint32_t(p[1]) << 12 | uint32_t(p[2]) << 4 | (q.index[at] & 15u);
    auto [it, fresh] = costOf.try_emplace(key);
    if (fresh) {
      const Lab want = toLab(p);
      const double now = deltaE2000(want, entry[q.index[at]]);
      double cost = 1e300;
      uint8_t to = 0;
      for (size_t i = 0; i < 16; ++i) {
        if (q.palette.entry[i] == q.palette.entry[q.index[at]]) continue;
        const double d = deltaE2000(want, entry[i]) - now;
        if (d < cost) cost = d, to = uint8_t(i);
      }
      it->second = {cost, to};
    }
    c.cost = it->second.first, c.to = it->second.second;
    c.known = true;
    return c;
  };
  for (bool again = true; again;) {
    again = false;
    for (int n = 2; n <= 24; ++n) {
      if (side % n) continue;
      const int step = side / n;
      std::unordered_set<std::string> seen;
      seen.reserve(size_t(n) * size_t(n));
      for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
          std::string panel;
          panel.reserve(size_t(step) * size_t(step));
          for (int y = py * step; y < (py + 1) * step; ++y)
            for (int x = px * step; x < (px + 1) * step; ++x) panel.push_back(char(q.index[size_t(y * side + x)]));
          if (seen.insert(std::move(panel)).second) continue;
          size_t cheapest = SIZE_MAX;
          for (int y = py * step; y < (py + 1) * step; ++y)
            for (int x = px * step; x < (px + 1) * step; ++x) {
              const size_t at = size_t(y * side + x);
              if (!changeAt(at).done && (cheapest == SIZE_MAX || change[at].cost < change[cheapest].cost)) cheapest = at;
            }
          if (cheapest == SIZE_MAX || change[cheapest].cost >= 1e300) continue;
          q.index[cheapest] = change[cheapest].to;
          change[cheapest].done = true;
          again = true;
        }
    }
  }
}

void addSource(std::vector<DriveFile>& out, const std::string& name, const RgbImage& img, bool textPalette) {
  Quantised q = quantised(img);
  game::PlaneImage planes = q.planes();
  const char* ext[4] = {".B1", ".R1", ".G1", ".E1"};
  // The suffixes stand in plane order, so plane 0 goes to .B1 and plane 3 to .E1.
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
  // Must match the name and extension under which defaultDriveFiles adds the training picture.
  r.puzzleName = "TRAINING.GRT";
  r.date = "2000-01-01";
  r.gridSize = 3;
  r.level = 1;
  r.moveCount = 0;
  r.board = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Columns and rows count from 1 over a board stored row by row: at(2, 3) is index 2 * 3 + 1 = 7.
  auto at = [&](int col, int row) -> int16_t& { return r.board[size_t((row - 1) * 3 + (col - 1))]; };
  // Three one-step rotations, as the shuffle makes them: row 1 right, column 2 down,
  // row 3 left. The target is the sum of the amounts.
  int16_t t = at(3, 1);
  // The tile pushed off the end is held in t, since the first assignment overwrites it. From 1 2 3
  // / 4 5 6 / 7 8 9 the first rotation gives 3 1 2 in row 1, the second makes column 2 read 8 1 5,
  // and the board ends as 3 8 2 / 4 1 6 / 5 9 7.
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
    keepPanelsApart(img, q);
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

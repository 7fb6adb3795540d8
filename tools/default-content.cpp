/*
 * Builds the default drive's files in memory from generated pictures and fixed text. Each picture
 * is quantised and then encoded either as a puzzle with its introduction or as separate plane
 * files with a palette. The order of the list matters to makeDefaultDrive, which walks it from
 * front to back, and the bytes must repeat from run to run because that function compares them and
 * their hashes with what is on disk.
 */
#include "tools/default-content.h"

#include <functional>

#include "machine/charset/charset.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/memory-image.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/formats/screen-files.h"
#include "tools/gen/pictures.h"
#include "tools/gen/screens.h"
#include "tools/quantise.h"

namespace tx::tools {

namespace {

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

std::string introText(const std::vector<std::string>& utf8Lines) {
  std::vector<std::string> lines;
  for (const std::string& l : utf8Lines) lines.push_back(machine::utf8ToSjis(l));
  return game::encodeIntro(lines);
}

Quantised quantised(const RgbImage& img) {
  Quantised q;
  quantise(img, Dither::kFloydSteinberg, q);
  return q;
}

void addPuzzle(std::vector<DriveFile>& out, const std::string& name, const std::string& ext, const RgbImage& img,
               const std::vector<std::string>& intro) {
  Quantised q = quantised(img);
  // The picture must come before its introduction: makeDefaultDrive writes a .DAT only once the
  // puzzle of the same base name has been found in place or written.
  out.push_back({name + "." + ext, game::encodePuzzleRecords(q.planes(), q.palette)});
  out.push_back({name + ".DAT", bytesOf(introText(intro))});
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

std::vector<DriveFile> defaultDriveFiles() {
  std::vector<DriveFile> out;
  game::ScreenFiles screen;
  game::encodeScreenFiles(gen::gameScreen(), screen);
  // These two end in .DAT like an introduction, but no puzzle in the list is called GAMEN1 or
  // GAMEN2, so makeDefaultDrive does not make them wait for one.
  out.push_back({"GAMEN1.DAT", screen.file1});
  out.push_back({"GAMEN2.DAT", screen.file2});
  // The title's buffer lies wherever the game allocated it; the loader ignores this.
  out.push_back({"KORVIN.PIC", game::encodeMemoryImage(0x2000, 0, game::encodeRectImage(gen::titlePicture()))});

  const int S = game::kPictureSize;
  addPuzzle(out, "STILLIFE", "GR4", gen::stillLife(S, S),
            {"光と影を追いかけて描いた静物画です。", "鏡の球に部屋の中が映っています。"});
  addPuzzle(out, "SUNSET", "GR4", gen::sunsetMountains(S, S),
            {"夕焼けに染まる山並みと静かな湖。", "日が沈む前に完成させましょう。"});
  addPuzzle(out, "FRACTAL", "GR4", gen::fractal(S, S),
            {"マンデルブロ集合の谷間を拡大しました。", "どこまでも続く渦巻き模様です。"});
  addPuzzle(out, "HARBOUR", "GR4", gen::harbourAtNight(S, S),
            {"夜の港町。窓の明かりが水面に揺れます。", "灯台が今夜も船を見守っています。"});
  addPuzzle(out, "MOSAIC", "GR4", gen::mosaic(S, S),
            {"小さな石を並べて作ったモザイクの床。", "四つの隅の模様はみな違います。"});
  addPuzzle(out, "MAP", "GR4", gen::islandMap(S, S),
            {"どこかの海に浮かぶ島の古い地図。", "等高線と街道をたどってみて下さい。"});
  addPuzzle(out, "TRAINING", "GRT", gen::balloons(S, S),
            {"練習用のパズルです。", "青空に熱気球が浮かんでいます。"});
  out.push_back({"TRAINING.BKT", bytesOf(game::writeBackupText(trainingBoard()))});

  addSource(out, "LAKE", gen::morningLake(game::kScreenWidth, game::kScreenHeight), false);
  addSource(out, "MARBLES", gen::marbles(game::kScreenWidth, game::kScreenHeight), true);
  return out;
}

}  // namespace tx::tools

// Puzzle data files: the record codec, and the game's loader drawing one into page 0.
#include <string>

#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "pictures/formats/puzzle-file.h"
#include "pictures/puzzle-file.h"

namespace tx::fuzz {

namespace {

// Stricter than a check with a mark: no entry may be left out of range, since the tables passed
// here come from a whole file.
void checkPalette(const game::PaletteTable& t, const char* where) {
  for (const auto& e : t.entry)
    require(e.red <= 15 && e.green <= 15 && e.blue <= 15, std::string(where) + ": a component above 15");
}

}  // namespace

void runPuzzleFile(std::span<const uint8_t> input) {
  const auto decoded = game::decodePuzzleRecords(input);
  // Length alone decides acceptance. Extra bytes are allowed, and the loader run below gets them
  // as a second file.
  require(decoded.has_value() == (input.size() >= game::kPuzzleFileBytes), "decode: accepted a short file or refused a whole one");
  if (decoded) {
    require(decoded->picture.width == 360 && decoded->picture.height == 360, "decode: picture not 360 by 360");
    // One bit per pixel in each plane: 360 pixels make 45 bytes a row, so a plane holds 16200
    // bytes.
    for (const auto& plane : decoded->picture.plane) require(plane.size() == 45u * 360u, "decode: plane size");
    checkPalette(decoded->palette, "decode");
  }

  // The game's loader over the same bytes, with anything beyond the records as the
  // introduction file beside it.
  GameRig rig;
  rig.writeFile("FUZZ.GR4", input);
  // Input of exactly the records' size leaves no remainder, so no introduction file is written.
  if (input.size() > game::kPuzzleFileBytes) rig.writeFile("FUZZ.DAT", input.subspan(game::kPuzzleFileBytes));
  const game::PaletteTable before = rig.g.CurrentPalette;
  bool drawn = false;
  // If the program ends inside this step, drawn stays false. That is accepted for a short file,
  // but fails the next check for a whole one.
  runsToEnd([&] {
    const auto state = game::CheckPuzzleFile(rig.g, "FUZZ.GR4");
    require(state == (decoded ? game::PuzzleFileState::kOk : game::PuzzleFileState::kShort), "check: wrong state");
    drawn = game::LoadPuzzleFile(rig.g, "FUZZ.GR4");
  });
  require(drawn == decoded.has_value(), "load: drew a short file or refused a whole one");
  require(rig.g.IntroCount >= 0 && rig.g.IntroCount <= 3, "load: more than three introduction lines");
  if (!decoded) {
    // A refused file must leave the palette as it was before the load, so the copy is taken ahead
    // of the step.
    require(rig.g.CurrentPalette == before, "load: a short file changed the palette");
    return;
  }
  checkPalette(rig.g.CurrentPalette, "load");
  require(rig.g.CurrentPalette == decoded->palette, "load: palette differs from the file's");
  for (int plane = 0; plane < 4; ++plane) {
    const uint8_t* vram = rig.m.display.plane(0, plane);
    // Every seventh row is compared, 0 to 357, which is 52 rows, to keep a run short. Screen rows
    // are 80 bytes apart but picture rows 45, so byte 2 of row 7 is at 562 past the area's start
    // on screen and at 317 in the plane.
    for (int y = 0; y < 360; y += 7)
      for (int b = 0; b < 45; ++b)
        require(vram[game::kPictureAreaOffset + size_t(80 * y + b)] == decoded->picture.plane[size_t(plane)][size_t(45 * y + b)],
                "load: page 0 differs from the file's picture");
  }
}

std::vector<Bytes> seedsPuzzleFile() {
  game::PlaneImage picture = game::PlaneImage::blank(360, 360);
  // Squares of 24 pixels whose colours run along the diagonals. The mask keeps them in 0 to 15:
  // the last square gives 14 + 14 = 28, which becomes 12.
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 360; ++x) picture.setPixel(x, y, (x / 24 + y / 24) & 15);
  Bytes whole = game::encodePuzzleRecords(picture, game::defaultPalette());
  Bytes withIntro = whole;
  for (char c : std::string("\x83\x65\x83\x58\x83\x67\r\nline two\r\n")) withIntro.push_back(uint8_t(c));
  // The first 7200 bytes only, a seed for the path that refuses short files.
  Bytes cut(whole.begin(), whole.begin() + 180 * 40);
  const auto header = game::encodeHeaderRecord(game::defaultPalette());
  return {whole, withIntro, cut, Bytes(header.begin(), header.end())};
}

}  // namespace tx::fuzz

// Palette files: ".RGB" (one 48-byte record) and ".PAL" (number items), by the codecs
// and by the game's palette loader.
#include <string>

#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "pictures/formats/palette.h"
#include "pictures/palettes.h"

namespace tx::fuzz {

namespace {
constexpr uint8_t kMark = 0x5A;  // a component no file can leave (above 15)

// A table filled with the mark shows afterwards which entries a reader wrote and which it left
// alone.
game::PaletteTable marked() {
  game::PaletteTable t;
  for (auto& e : t.entry) e = {kMark, kMark, kMark};
  return t;
}
// An entry passes if it is wholly untouched or wholly in range. One written in part, such as 5Ah,
// 3, 3, fails, because its remaining mark is above 15.
void checkComponents(const game::PaletteTable& t, const std::string& where) {
  for (const auto& e : t.entry) {
    const bool untouched = e.red == kMark && e.green == kMark && e.blue == kMark;
    require(untouched || (e.red <= 15 && e.green <= 15 && e.blue <= 15), where + ": a component above 15");
  }
}
}  // namespace

// First byte: bit 0 picks the form for the game's loader (".RGB" or ".PAL").
void runPaletteFiles(std::span<const uint8_t> input) {
  Input in(input);
  // The flag uses up a whole byte but only its lowest bit counts; empty input reads as 0 and so
  // tests an empty .PAL file.
  const bool asRgb = in.flag();
  const auto file = in.rest();

  game::PaletteTable rgb = marked();
  const bool took = game::parseRgb(file, rgb);
  require(took == (file.size() >= game::kRgbFileBytes), "rgb: took a short file or refused a whole one");
  if (!took) require(rgb == marked(), "rgb: a short file changed the table");
  else for (const auto& e : rgb.entry) require(e.red <= 15 && e.green <= 15 && e.blue <= 15, "rgb: component above 15");

  game::PaletteTable pal = marked();
  const int set = game::parsePal(asText(file), pal);
  require(set >= 0, "pal: negative count");
  checkComponents(pal, "pal");
  int changed = 0;
  for (const auto& e : pal.entry) changed += !(e.red == kMark && e.green == kMark && e.blue == kMark);
  // At most, not equal: a reported count may include the same entry set twice, which changes only
  // one entry here.
  require(changed <= set, "pal: more entries changed than it reports");

  GameRig rig;
  rig.writeFile(asRgb ? "FUZZ.RGB" : "FUZZ.PAL", file);
  game::PaletteTable loaded = marked();
  // The result is ignored because a bad file may end the program; the checks below must hold
  // either way.
  runsToEnd([&] { game::LoadPalette(rig.g, "FUZZ", loaded); });
  checkComponents(loaded, "load");
  // This covers short files too: the codec then leaves its table marked, so the loader must leave
  // its own marked as well.
  if (asRgb) require(loaded == rgb, "load: the loader and the codec disagree on an .RGB file");
  // Three components of four bits each fill at most twelve bits.
  for (int i = 0; i < 16; ++i) require(rig.m.display.palette[size_t(i)] <= 0xFFF, "load: hardware entry above FFFh");
}

std::vector<Bytes> seedsPaletteFiles() {
  game::PaletteTable t = game::defaultPalette();
  const auto rgb = game::encodeRgb(t);
  Bytes rgbSeed{1};
  rgbSeed.insert(rgbSeed.end(), rgb.begin(), rgb.end());
  Bytes palSeed{0};
  for (char c : game::encodePal(t)) palSeed.push_back(uint8_t(c));
  // Half of the seed, cut from the end: the selecting byte stays in front, and the text breaks off
  // partway.
  Bytes cut(palSeed.begin(), palSeed.begin() + long(palSeed.size() / 2));
  return {rgbSeed, palSeed, cut};
}

}  // namespace tx::fuzz

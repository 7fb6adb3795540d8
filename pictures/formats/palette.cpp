/*
 * Converts a sixteen-entry palette to and from a fixed binary form and a text form of numbered
 * entries, and supplies a built-in default. Both parsers clamp components to 0..15 and write
 * straight into the caller's table; the binary one sets all entries or none, while the text one
 * leaves entries it does not reach as they were.
 */
#include "pictures/formats/palette.h"

#include <algorithm>

#include "platform/formats/text-items.h"

namespace tx::game {

namespace {
uint8_t component(int v) { return uint8_t(std::clamp(v, 0, 15)); }
}  // namespace

// Green is the highest digit, then red, then blue: green 1, red 2, blue 3 gives 256 + 32 + 3 = 291
// (123h).
int colourCode(const PaletteEntry& e) { return e.green * 256 + e.red * 16 + e.blue; }
int PaletteTable::colourCode(int i) const { return game::colourCode(entry[size_t(i)]); }

const PaletteTable& defaultPalette() {
  static const PaletteTable table = [] {
    PaletteTable t;
    const uint8_t rgb[16][3] = {{0, 0, 0},   {0, 0, 15},  {15, 0, 0},  {15, 0, 15},
                                {0, 15, 0},  {0, 15, 15}, {15, 15, 0}, {15, 15, 15},
                                {7, 7, 7},   {0, 0, 10},  {10, 0, 0},  {10, 0, 10},
                                {0, 10, 0},  {0, 10, 15}, {10, 10, 0}, {13, 13, 13}};
    for (size_t i = 0; i < 16; ++i) t.entry[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
    return t;
  }();
  return table;
}

std::array<uint8_t, kRgbFileBytes> encodeRgb(const PaletteTable& table) {
  std::array<uint8_t, kRgbFileBytes> out{};
  for (size_t i = 0; i < 16; ++i) {
    out[3 * i] = table.entry[i].red;
    out[3 * i + 1] = table.entry[i].green;
    out[3 * i + 2] = table.entry[i].blue;
  }
  return out;
}

bool parseRgb(std::span<const uint8_t> bytes, PaletteTable& table) {
  if (bytes.size() < kRgbFileBytes) return false;
  for (size_t i = 0; i < 16; ++i)
    table.entry[i] = {component(bytes[3 * i]), component(bytes[3 * i + 1]), component(bytes[3 * i + 2])};
  return true;
}

std::string encodePal(const PaletteTable& table) {
  std::string out;
  for (int i = 0; i < 16; ++i) {
    const PaletteEntry& e = table.entry[size_t(i)];
    for (int v : {i, int(e.red), int(e.green), int(e.blue)}) out += numberItemText(v);
    out += "\r\n";
  }
  return out;
}

int parsePal(std::string_view text, PaletteTable& table) {
  ItemReader in(text);
  int set = 0;
  for (;;) {
    int32_t v[4];
    for (int k = 0; k < 4; ++k) {
      NumberItem item = in.numberItem();
      // Entries set before this point stay set, but a group cut short is dropped whole.
      if (item.status != NumberItem::kOk) return set;
      v[k] = item.value;
    }
    if (v[0] < 0 || v[0] > 15) continue;
    table.entry[size_t(v[0])] = {component(v[1]), component(v[2]), component(v[3])};
    ++set;
    // Entry 15 ends the reading wherever it stands; before that, a repeated index is counted again
    // and its later values win.
    if (v[0] == 15) return set;
  }
}

}  // namespace tx::game

/*
 * Fills a palette table from a file or the built-in default and passes its colours to the
 * hardware. The loaders change the table first and take each hardware code from it, so the entries
 * they set agree in both. ApplyPalette only reads a table, and spreads the hardware changes over
 * time.
 */
#include "pictures/palettes.h"

#include <algorithm>
#include <array>
#include <string>

#include "pictures/pause.h"
#include "shell/state/game.h"

namespace tx::game {

namespace {

bool FileExists(platform::Platform& p, const std::string& name) { return !p.FindFirst(name).empty(); }

void LoadRgb(Game& g, const std::string& name, PaletteTable& table) {
  platform::Platform& p = g.p;
  p.OpenRecordFile(name, int(kRgbFileBytes));
  // A file shorter than one record holds no whole palette: nothing changes.
  if (p.RecordCount() >= 1) {
    std::array<uint8_t, kRgbFileBytes> record{};
    p.ReadNextRecord(record);
    if (parseRgb(record, table)) {
      for (int i = 0; i < 16; ++i) p.SetPalette(i, table.colourCode(i));
    }
  }
  p.CloseAll();
}

uint8_t Component(int32_t value) { return uint8_t(std::clamp<int32_t>(value, 0, 15)); }

// Works group by group, so entries the file does not name keep their old colours in table and
// hardware.
void LoadPal(Game& g, const std::string& name, PaletteTable& table) {
  platform::Platform& p = g.p;
  p.OpenTextIn(name);
  for (;;) {
    // A group cut short by the end of the file changes nothing.
    std::array<int32_t, 4> group{};
    bool whole = true;
    for (auto& item : group) {
      // Asked before each of the four items, so a cut group is noticed before the table is
      // written.
      if (p.AtEnd()) {
        whole = false;
        break;
      }
      item = p.ReadNumberItem();
    }
    if (!whole) break;
    const int32_t entry = group[0];
    // An entry number outside the table is skipped.
    if (entry >= 0 && entry <= 15) {
      // The group 3, 20, -1, 7 gives entry 3 red 15, green 0 and blue 7.
      table.entry[size_t(entry)] = {Component(group[1]), Component(group[2]), Component(group[3])};
      p.SetPalette(entry, table.colourCode(entry));
    }
    // Entry 15 ends the reading wherever it stands, so groups after it are not used.
    if (entry == 15 || p.AtEnd()) break;
  }
  p.CloseAll();
}

}  // namespace

void LoadPalette(Game& g, std::string_view base, PaletteTable& table) {
  platform::Platform& p = g.p;
  if (base.empty()) {
    table = defaultPalette();
    for (int i = 0; i < 16; ++i) p.SetPalette(i, table.colourCode(i));
    return;
  }
  const std::string rgb = std::string(base) + ".RGB";
  const std::string pal = std::string(base) + ".PAL";
  if (FileExists(p, rgb)) {
    LoadRgb(g, rgb, table);
  } else if (FileExists(p, pal)) {
    LoadPal(g, pal, table);
  }
}

void ApplyPalette(Game& g, const PaletteTable& table) {
  for (int i = 0; i < 16; ++i) {
    g.p.SetPalette(i, table.colourCode(i));
    Pause(g, kPaletteStepSeconds);
  }
}

}  // namespace tx::game

/*
 * Checks a sixteen-entry palette table and its two file forms, raw bytes and text, by writing,
 * reading back and damaging them. Both readers fill a table the caller passes in, so the tests
 * start from one repeated value and look for entries that still hold it. The byte reader accepts
 * or refuses the file whole, while the text reader returns how many entries it set and keeps those
 * set before it stopped.
 */
#include <gtest/gtest.h>

#include "pictures/formats/palette.h"

namespace tx::game {
namespace {

PaletteTable filled(uint8_t v) {
  PaletteTable t;
  for (auto& e : t.entry) e = {v, v, v};
  return t;
}

TEST(Palette, DefaultTableAndColourCodes) {
  const PaletteTable& d = defaultPalette();
  EXPECT_EQ(d.entry[0], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(d.entry[4], (PaletteEntry{0, 15, 0}));
  EXPECT_EQ(d.entry[8], (PaletteEntry{7, 7, 7}));
  EXPECT_EQ(d.entry[13], (PaletteEntry{0, 10, 15}));
  EXPECT_EQ(d.entry[15], (PaletteEntry{13, 13, 13}));
  EXPECT_EQ(d.colourCode(4), 0xF00);     // green * 256
  EXPECT_EQ(d.colourCode(2), 0x0F0);     // red * 16
  // Entry 13 is red 0, green 10, blue 15, so the code is 10 * 256 + 0 * 16 + 15 = 0xA0F.
  EXPECT_EQ(d.colourCode(13), 0xA0F);
}

TEST(Palette, RgbIsRedGreenBlueOfEachEntryAndAShortFileChangesNothing) {
  PaletteTable t;
  for (int i = 0; i < 16; ++i) t.entry[size_t(i)] = {uint8_t(i), uint8_t(15 - i), uint8_t(i / 2)};
  auto bytes = encodeRgb(t);
  // Entry 5 starts at byte 15 and holds 5, 15 - 5 = 10 and 5 / 2 = 2: three different values, so
  // swapped components would show.
  EXPECT_EQ(bytes[3 * 5], 5);
  EXPECT_EQ(bytes[3 * 5 + 1], 10);
  EXPECT_EQ(bytes[3 * 5 + 2], 2);
  PaletteTable back = filled(3);
  EXPECT_TRUE(parseRgb(bytes, back));
  EXPECT_EQ(back, t);

  PaletteTable kept = filled(3);
  // One byte short of 16 * 3. The table must stay whole, not be filled as far as the bytes go.
  EXPECT_FALSE(parseRgb(std::span<const uint8_t>(bytes.data(), 47), kept));
  EXPECT_EQ(kept, filled(3));

  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(99);
  longer[0] = 200;  // out of range: held at the top
  EXPECT_TRUE(parseRgb(longer, kept));
  EXPECT_EQ(kept.entry[0].red, 15);
}

TEST(Palette, PalTextCases) {
  struct Case {
    const char* what;
    const char* text;
    int set;
    // Entries to check afterwards: (entry, red) with the rest at the start value 3.
    std::vector<std::pair<int, int>> red;
  };
  // The count is of entries set, not groups read: 16 and -1 are passed over uncounted, and nothing
  // after entry 15 is looked at.
  const Case cases[] = {
      {"stops after entry 15", "15,1,1,1\r\n0,2,2,2\r\n1,4,4,4\r\n", 1, {{15, 1}, {0, 3}, {1, 3}}},
      {"0 to 14 then end of file", "0 9 9 9\r\n1 9 9 9\r\n2 9 9 9\r\n3 9 9 9\r\n4 9 9 9\r\n5 9 9 9\r\n6 9 9 9\r\n7 9 9 9\r\n"
                                   "8 9 9 9\r\n9 9 9 9\r\n10 9 9 9\r\n11 9 9 9\r\n12 9 9 9\r\n13 9 9 9\r\n14 9 9 9\r\n",
       15, {{0, 9}, {14, 9}, {15, 3}}},
      {"any order", " 7  1  2  3 \r\n 2  5  5  5 \r\n", 2, {{7, 1}, {2, 5}}},
      {"entry outside the table skipped", "16,1,1,1\r\n-1,1,1,1\r\n4,6,6,6\r\n", 1, {{4, 6}, {0, 3}}},
      {"group cut short by the end", "5,1,1,1\r\n6,2,2", 1, {{5, 1}, {6, 3}}},
      {"word that is not a number ends it", "5,1,1,1\r\nx,2,2,2\r\n6,2,2,2\r\n", 1, {{5, 1}, {6, 3}}},
      {"components held to 0..15", "3,20,-4,15\r\n", 1, {{3, 15}}},
      {"empty", "", 0, {}},
  };
  for (const Case& c : cases) {
    PaletteTable t = filled(3);
    EXPECT_EQ(parsePal(c.text, t), c.set) << c.what;
    for (auto [entry, red] : c.red) EXPECT_EQ(t.entry[size_t(entry)].red, red) << c.what << ": entry " << entry;
  }
  PaletteTable t = filled(3);
  parsePal("3,20,-4,15\r\n", t);
  EXPECT_EQ(t.entry[3], (PaletteEntry{15, 0, 15}));
}

TEST(Palette, PalWrittenReadsBackWhole) {
  PaletteTable t;
  for (int i = 0; i < 16; ++i) t.entry[size_t(i)] = {uint8_t((i * 3) % 16), uint8_t((i * 7) % 16), uint8_t(15 - i)};
  std::string text = encodePal(t);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), " 0  0  0  15 \r\n");
  PaletteTable back;
  // Reading stops after entry 15, so a count of 16 also shows that entry 15 is written last.
  EXPECT_EQ(parsePal(text, back), 16);
  EXPECT_EQ(back, t);
}

}  // namespace
}  // namespace tx::game

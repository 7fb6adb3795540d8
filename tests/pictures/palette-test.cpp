/*
 * Runs palette loading, the palette sweep and the timed waits on a test rig that has its own
 * clock, files and display colours. LoadPalette changes two things, the caller's table and the
 * hardware, so the tests give them different known contents beforehand and check both afterwards.
 * Times are read from the rig's clock in microseconds, which lets the sweep and the pauses be held
 * to narrow bounds.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pictures/palettes.h"
#include "pictures/pause.h"
#include "support/shell-fixture.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

// The built-in palette as hardware colour codes G*256 + R*16 + B.
constexpr std::array<int, 16> kDefaultCodes = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                                               0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0F, 0xAA0, 0xDDD};

// Fixture whose table and hardware start out different. The marker 0x123 would need green 1, red 2
// and blue 3, but the table's only green 1 is entry 14, with red 14, so an untouched hardware
// colour cannot pass for one set from this table.
struct PaletteTest : ::testing::Test {
  GameRig rig;
  // Refers into rig, so rig has to be declared, and thus built, first.
  Game& g = rig.g;
  PaletteTable table;
  PaletteTest() {
    // Something that is neither the default nor any file's palette.
    for (int i = 0; i < 16; ++i) {
      table.entry[size_t(i)] = {uint8_t(i), uint8_t(15 - i), uint8_t(i / 2)};
      rig.p.SetPalette(i, 0x123);
    }
  }
  // Display colours are in the same form as colourCode gives, so this array compares directly with
  // codes().
  std::array<int, 16> hardware() {
    std::array<int, 16> h{};
    for (int i = 0; i < 16; ++i) h[size_t(i)] = rig.m.display.palette[size_t(i)];
    return h;
  }
  std::array<int, 16> codes(const PaletteTable& t) {
    std::array<int, 16> h{};
    for (int i = 0; i < 16; ++i) h[size_t(i)] = t.colourCode(i);
    return h;
  }
  // Values stay within 0 to 15, so none is altered by the range limit. Salt shifts the sequence:
  // with 3 the file starts 3, 10, 1.
  static std::vector<uint8_t> rgbBytes(size_t count, int salt) {
    std::vector<uint8_t> b(count);
    for (size_t i = 0; i < count; ++i) b[i] = uint8_t((i * 7 + size_t(salt)) % 16);
    return b;
  }
};

TEST_F(PaletteTest, EmptyBaseLoadsTheBuiltInPalette) {
  LoadPalette(g, "", table);
  EXPECT_EQ(codes(table), kDefaultCodes);
  EXPECT_EQ(hardware(), kDefaultCodes);
}

TEST_F(PaletteTest, RgbFileSetsAllSixteenEntries) {
  const auto bytes = rgbBytes(48, 3);
  rig.writeFile("PIC.RGB", bytes);
  LoadPalette(g, "PIC", table);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table.entry[size_t(i)], (PaletteEntry{bytes[3 * size_t(i)], bytes[3 * size_t(i) + 1], bytes[3 * size_t(i) + 2]}));
    EXPECT_EQ(hardware()[size_t(i)], table.colourCode(i));
  }
}

TEST_F(PaletteTest, RgbFileOfOtherLengths) {
  struct Case {
    const char* name;
    size_t length;
    bool changes;
  };
  // 48 is 16 entries of 3 bytes. Anything shorter must leave table and hardware alone, and at 100
  // the last entry still comes from bytes 45 to 47.
  const std::vector<Case> cases = {{"empty", 0, false}, {"47 bytes", 47, false}, {"48 bytes", 48, true},
                                   {"100 bytes", 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteTable t = table;
    // The cases share one rig, so the marker is put back each time; otherwise colours from the
    // case before could be taken for this one's.
    for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0x123);
    const auto bytes = rgbBytes(c.length, 5);
    rig.writeFile("PIC.RGB", bytes);
    LoadPalette(g, "PIC", t);
    if (c.changes) {
      EXPECT_EQ(t.entry[15], (PaletteEntry{bytes[45], bytes[46], bytes[47]}));
      EXPECT_EQ(hardware(), codes(t));
    } else {
      EXPECT_EQ(t, table);
      EXPECT_EQ(hardware()[0], 0x123);
    }
  }
}

TEST_F(PaletteTest, PalFileGroups) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> set;  // entries that take the file's colours (red = entry, green 1, blue 2)
  };
  // For entry 16 the red is 16 % 16 = 0, so a reader that wrapped the number into the table would
  // write 0, 1, 2 over entry 0 and be caught.
  auto group = [](int entry) {
    return " " + std::to_string(entry) + "  " + std::to_string(entry % 16) + "  1  2 \r\n";
  };
  std::string upTo14, withOutside;
  for (int e = 0; e <= 14; ++e) upTo14 += group(e);
  withOutside = group(3) + group(16) + group(-2) + group(4);
  const std::vector<Case> cases = {
      {"15 first stops at once", group(15) + group(0) + group(1), {15}},
      {"0 to 14 read to the end", upTo14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"entries outside the table are skipped", withOutside, {3, 4}},
      {"no line ends", " 7 7 1 2 8 8 1 2", {7, 8}},
      {"a group cut short changes nothing", group(5) + " 6 6", {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteTable t = table;
    for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0x123);
    rig.writeFile("PIC.PAL", c.text);
    LoadPalette(g, "PIC", t);
    for (int i = 0; i < 16; ++i) {
      const bool set = std::find(c.set.begin(), c.set.end(), i) != c.set.end();
      const PaletteEntry expected = set ? PaletteEntry{uint8_t(i), 1, 2} : table.entry[size_t(i)];
      EXPECT_EQ(t.entry[size_t(i)], expected) << "entry " << i;
      // An entry the file does not name must keep 0x123, not take the table's colour. Sending the
      // whole table to the display after reading a PAL file would break this.
      EXPECT_EQ(hardware()[size_t(i)], set ? t.colourCode(i) : 0x123) << "hardware " << i;
    }
  }
}

TEST_F(PaletteTest, RgbFileWinsOverPalFileAndNeitherChangesNothing) {
  const auto bytes = rgbBytes(48, 9);
  rig.writeFile("BOTH.RGB", bytes);
  rig.writeFile("BOTH.PAL", " 0 1 1 1 \r\n");
  PaletteTable t = table;
  LoadPalette(g, "BOTH", t);
  // With salt 9 the RGB file starts 9, 0, 7, which cannot be confused with the 1, 1, 1 of the PAL
  // file.
  EXPECT_EQ(t.entry[0], (PaletteEntry{bytes[0], bytes[1], bytes[2]}));

  PaletteTable u = table;
  for (int i = 0; i < 16; ++i) rig.p.SetPalette(i, 0x123);
  LoadPalette(g, "NONE", u);
  EXPECT_EQ(u, table);
  EXPECT_EQ(hardware()[7], 0x123);
}

TEST_F(PaletteTest, ApplyPaletteSweepsInOneEntryEveryHundredthOfASecond) {
  std::vector<std::pair<uint64_t, int>> changes;  // time, entries already set
  // Counts the hardware colours that already match the target and records a time only when that
  // count changes, which leaves a timeline of the sweep. The count can start at 0 because the
  // marker matches no entry of the table.
  rig.host.watch = [&](bool) {
    int set = 0;
    for (int i = 0; i < 16; ++i) set += rig.m.display.palette[size_t(i)] == table.colourCode(i);
    if (changes.empty() || changes.back().second != set) changes.push_back({rig.m.clock.now(), set});
  };
  const uint64_t start = rig.m.clock.now();
  ApplyPalette(g, table);
  const uint64_t took = rig.m.clock.now() - start;
  // Sixteen steps of 10,000 microseconds make 160,000; the upper bound leaves a little under 1,000
  // a step for other work.
  EXPECT_GE(took, 160'000u);
  EXPECT_LT(took, 175'000u);
  EXPECT_EQ(hardware(), codes(table));
  // Seen entry by entry, about 10 ms apart.
  ASSERT_GE(changes.size(), 15u);
  // The first record only marks when the watch first ran, not a step of the sweep, so the gap
  // after it is not measured.
  for (size_t i = 2; i < changes.size(); ++i) {
    const uint64_t gap = changes[i].first - changes[i - 1].first;
    EXPECT_GE(gap, 10'000u) << i;
    EXPECT_LT(gap, 11'000u) << i;
  }
}

TEST_F(PaletteTest, PauseLastsItsTimeByTheClock) {
  for (double seconds : {0.01, 0.02, 0.5, 2.0}) {
    SCOPED_TRACE(seconds);
    const uint64_t start = rig.m.clock.now();
    Pause(g, seconds);
    const double took = double(rig.m.clock.now() - start) / 1e6;
    // A pause may not end early, and its overrun has the same limit at 0.01 and at 2 seconds, so
    // an error that grew with the length would show.
    EXPECT_GE(took, seconds);
    EXPECT_LT(took, seconds + 0.001);
  }
}

TEST_F(PaletteTest, CalibratePauseCountsTheLoopsOfOneSecond) {
  const uint64_t start = rig.m.clock.now();
  CalibratePause(g);
  const double took = double(rig.m.clock.now() - start) / 1e6;
  EXPECT_GE(took, 1.0);
  EXPECT_LT(took, 1.01);
  EXPECT_GT(g.loopsPerSecond, 1000);
  // The count matches the loop's pace: one poll per pass.
  const uint64_t before = rig.m.clock.now();
  for (int i = 0; i < 1000; ++i) rig.p.PollEvents();
  // Microseconds for 1000 polls become seconds for one pass. Multiplied by the count this must
  // give one second within 1%: at 20 microseconds a pass, the count would be about 50,000.
  const double perPass = double(rig.m.clock.now() - before) / 1000.0 / 1e6;
  EXPECT_NEAR(g.loopsPerSecond * perPass, 1.0, 0.01);
}

}  // namespace
}  // namespace tx::game

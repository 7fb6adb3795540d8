/*
 * Checks when the picture counts as changed and what a saved screenshot holds. FrameWatch compares
 * the machine with what it saw at the previous call and takes the new state as its next reference,
 * so the order of calls and the times passed in matter. A change can come from video memory, from
 * the display's settings or, while something blinks, from time alone. The PNG test reads the
 * header fields straight from the bytes that writePng left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "temp-dir.h"
#include "host/frame-watch.h"
#include "host/screen-file.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

TEST(FrameWatch, SeesWhatTheMonitorShowsAndNothingElse) {
  machine::Machine m{machine::MachineConfig{}};
  FrameWatch w;
  EXPECT_TRUE(w.changed(m, 0));
  EXPECT_FALSE(w.changed(m, 1000));

  struct Case {
    const char* what;
    std::function<void()> change;
    bool shows;
  };
  // The lambdas share one machine and run in this order, so the changes add up; `shownPage` is
  // read when a case runs, not when the table is built.
  const Case cases[] = {
      {"a text cell", [&] { m.memory.write16(0xA000, 160, 'X'); }, true},
      {"an attribute", [&] { m.memory.write8(0xA200, 162, 0x41); }, true},
      {"a plane byte of the shown page", [&] { m.display.plane(m.display.shownPage, 2)[100] ^= 0x80; }, true},
      {"a plane byte of the other page", [&] { m.display.plane(1 - m.display.shownPage, 2)[100] ^= 0x80; }, false},
      {"a palette entry", [&] { m.display.palette[3] ^= 0x0F0; }, true},
      {"the shown page", [&] { m.display.shownPage ^= 1; }, true},
      {"the text cursor", [&] { m.display.cursor.offset += 2; }, true},
      {"plain RAM", [&] { m.memory.write8(0x1000, 0, 0x55); }, false},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(w.changed(m, 1000), c.shows) << c.what;
    EXPECT_FALSE(w.changed(m, 1000)) << c.what << ", asked again";
  }
}

// Time alone changes the picture only while something on it blinks, and then at the
// composer's frame boundaries (every 24 frames of the 56.42 Hz display).
TEST(FrameWatch, TimeMattersOnlyWhileSomethingBlinks) {
  struct Case {
    const char* what;
    std::function<void(machine::Machine&)> setUp;
    bool blinks;
  };
  // Attribute 0xE3 is the steady 0xE1 with the blink bit 0x02 added; 0xE2 blinks too but lacks bit
  // 0x01, so the cell stays hidden. Offset 2 * 1999 is the last of the 2000 cells.
  const Case cases[] = {
      {"nothing blinks", [](machine::Machine&) {}, false},
      {"a steady cursor", [](machine::Machine& m) { m.display.cursor = {.shown = true, .blink = false}; }, false},
      {"a hidden blinking cursor", [](machine::Machine& m) { m.display.cursor = {.shown = false, .blink = true}; },
       false},
      {"a shown blinking cursor", [](machine::Machine& m) { m.display.cursor = {.shown = true, .blink = true}; }, true},
      {"a blinking cell", [](machine::Machine& m) { m.memory.write8(0xA200, 2 * 1999, 0xE3); }, true},
      {"a blinking secret cell", [](machine::Machine& m) { m.memory.write8(0xA200, 2 * 1999, 0xE2); }, false},
      {"a blinking cell, text off",
       [](machine::Machine& m) {
         m.memory.write8(0xA200, 2 * 1999, 0xE3);
         m.display.textOn = false;
       },
       false},
  };
  // Frame 24 begins at 425,382 us, frame 48 at 850,763 us.
  const uint64_t lastOfPhase0 = 425'381, firstOfPhase1 = 425'382, firstOfPhase2 = 850'763;
  // 24 / 56.42 s is 425,381.07 us, so 425,382 is the first whole microsecond in the next phase; 48
  // frames give 850,762.14 and so 850,763.
  for (const auto& c : cases) {
    machine::Machine m{machine::MachineConfig{}};
    // Every cell gets the steady attribute before setUp, which would otherwise be overwritten;
    // only what setUp adds can blink.
    for (int cell = 0; cell < 2000; ++cell) m.memory.write8(0xA200, uint16_t(2 * cell), 0xE1);
    c.setUp(m);
    FrameWatch w;
    EXPECT_TRUE(w.changed(m, 0)) << c.what;
    EXPECT_FALSE(w.changed(m, lastOfPhase0)) << c.what;
    EXPECT_EQ(w.changed(m, firstOfPhase1), c.blinks) << c.what;
    EXPECT_FALSE(w.changed(m, firstOfPhase2 - 1)) << c.what;
    EXPECT_EQ(w.changed(m, firstOfPhase2), c.blinks) << c.what;
  }
}

TEST(ScreenFile, PngHasTheScreensSizeAndIsTheSameForTheSameFrame) {
  machine::Machine m{machine::MachineConfig{}};
  auto dir = testFolder();
  std::vector<uint32_t> frame(640 * 400);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  ASSERT_EQ(writePng(dir / "a.png", frame), "");
  ASSERT_EQ(writePng(dir / "b.png", frame), "");
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string a = read(dir / "a.png"), b = read(dir / "b.png");
  // The signature (8 bytes) and the IHDR chunk (4 length, 4 type, 13 data, 4 checksum) make 33, so
  // the fixed positions read below exist.
  ASSERT_GT(a.size(), 33u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(a.substr(12, 4), "IHDR");
  // PNG numbers are big-endian. The cast to uint8_t comes first because char may be signed: 640 is
  // 00 00 02 80, and a sign-extended 80 would spoil the upper bytes.
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(a[at])) << 24 | uint32_t(uint8_t(a[at + 1])) << 16 | uint32_t(uint8_t(a[at + 2])) << 8 |
           uint8_t(a[at + 3]);
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 400u);
  EXPECT_EQ(uint8_t(a[25]), 2);  // truecolour RGB
  // Failures come back as text: a missing folder is not created, and 10 pixels are refused where
  // 640 * 400 are needed.
  EXPECT_NE(writePng(dir / "no-such-folder" / "c.png", frame), "");
  EXPECT_NE(writePng(dir / "d.png", std::vector<uint32_t>(10)), "");
}

}  // namespace
}  // namespace tx::host

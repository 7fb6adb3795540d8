// The display's ports: pages, palette, colour mode and the two GDCs' display switches.
#include <gtest/gtest.h>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

using DisplayTest = MachineTest;

// The steps share one machine, so their order matters: FEh must bring the shown page back from 1,
// and 40h at 6Ah must leave the 16 colours set just before. Page 1 stays the drawing page for the
// check after the loop.
TEST_F(DisplayTest, PortsSelectPagesAndModes) {
  Display& d = m->display;
  struct Step {
    const char* name;
    uint16_t port;
    uint8_t value;
    std::function<bool()> holds;
  } steps[] = {
      {"A4h shows page 1", 0xA4, 0x01, [&] { return d.shownPage == 1; }},
      {"A4h only bit 0", 0xA4, 0xFE, [&] { return d.shownPage == 0; }},
      {"A6h draws on page 1", 0xA6, 0x01, [&] { return d.accessPage == 1; }},
      {"6Ah 8 colours", 0x6A, 0x00, [&] { return !d.colour16; }},
      {"6Ah 16 colours", 0x6A, 0x01, [&] { return d.colour16; }},
      {"6Ah another flip-flop", 0x6A, 0x40, [&] { return d.colour16; }},
      {"text GDC stop", 0x62, 0x0C, [&] { return !d.textOn; }},
      {"text GDC start", 0x62, 0x0D, [&] { return d.textOn; }},
      {"graphics GDC stop", 0xA2, 0x0C, [&] { return !d.graphicsOn; }},
      {"graphics GDC START", 0xA2, 0x6B, [&] { return d.graphicsOn; }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    m->io.out(s.port, s.value);
    EXPECT_TRUE(s.holds());
  }
  // Plane 2 is seen through the window at segment B800h, so its byte 5 is read at B800:0005.
  m->display.plane(1, 2)[5] = 0x99;
  EXPECT_EQ(m->memory.read8(0xB800, 5), 0x99) << "the planes follow A6h";
}

TEST_F(DisplayTest, PaletteEntriesTakeFourBitComponents) {
  m->io.out(0xA8, 0x13);  // index 3 (the high bits are not part of it)
  m->io.out(0xAA, 0x0C);  // G
  m->io.out(0xAC, 0xF5);  // R, only the low four bits
  m->io.out(0xAE, 0x07);  // B
  // An entry packs its components as G, R, B from the high digit down: Ch, 5 and 7 make C57h.
  EXPECT_EQ(m->display.palette[3], 0xC57);
  EXPECT_EQ(m->io.in(0xAA), 0x0C);
  m->io.out(0xA8, 4);
  m->io.out(0xAC, 0x01);
  // Just R was written to entry 4, so the mask leaves its G and B out of the check.
  EXPECT_EQ(m->display.palette[4] & 0x0F0, 0x010);
  EXPECT_EQ(m->display.palette[3], 0xC57) << "other entries stay";
}

}  // namespace
}  // namespace tx::machine::testing

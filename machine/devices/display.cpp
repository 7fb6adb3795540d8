#include "machine/devices/display.h"

#include "machine/core/io-bus.h"

namespace tx::machine {
namespace {
// uPD7220 commands that matter here: BCTRL with bit 0 set starts the display, clear
// stops it; START (6Bh) also starts it.
constexpr uint8_t kGdcDisplayOn = 0x0D, kGdcDisplayOff = 0x0C, kGdcStart = 0x6B;
// Status: FIFO empty, nothing drawing.
constexpr uint8_t kGdcStatus = 0x04;
}  // namespace

Display::Display() { reset(); }

void Display::reset() {
  for (auto& page : pages_)
    for (auto& p : page) p.fill(0);
  shownPage = 0;
  accessPage = 0;
  graphicsOn = true;
  textOn = true;
  colour16 = true;
  paletteIndex = 0;
  // The machine's power-on palette: the eight digital colours, grey, then bright ones.
  for (int i = 0; i < 16; ++i) {
    uint16_t level = i == 8 ? 7 : (i < 8 ? 10 : 15);
    uint16_t g = (i & 4) ? level : 0, r = (i & 2) ? level : 0, b = (i & 1) ? level : 0;
    if (i == 8) g = r = b = level;
    palette[size_t(i)] = uint16_t(g << 8 | r << 4 | b);
  }
  cursor = TextCursor{};
}

void Display::attach(IoBus& io) {
  // 60h/62h: text GDC parameter (status on read) and command.
  io.map(0x60, [] { return kGdcStatus; }, [](uint8_t) {});
  io.map(0x62, [] { return uint8_t(0xFF); }, [this](uint8_t v) {
    if (v == kGdcDisplayOn || v == kGdcStart) textOn = true;
    if (v == kGdcDisplayOff) textOn = false;
  });
  // A0h/A2h: graphics GDC, the same way.
  io.map(0xA0, [] { return kGdcStatus; }, [](uint8_t) {});
  io.map(0xA2, [] { return uint8_t(0xFF); }, [this](uint8_t v) {
    if (v == kGdcDisplayOn || v == kGdcStart) graphicsOn = true;
    if (v == kGdcDisplayOff) graphicsOn = false;
  });
  // 68h: mode flip-flop 1 (bits 3-1 which, bit 0 value); none of them is modelled.
  io.map(0x68, nullptr, [](uint8_t) {});
  // 6Ah: mode flip-flop 2; 00h/01h choose 8 or 16 colours, other flip-flops are ignored.
  io.map(0x6A, nullptr, [this](uint8_t v) {
    if ((v & 0xFE) == 0) colour16 = v & 1;
  });
  io.map(0xA4, [this] { return uint8_t(shownPage); }, [this](uint8_t v) { shownPage = v & 1; });
  io.map(0xA6, [this] { return uint8_t(accessPage); }, [this](uint8_t v) { accessPage = v & 1; });
  io.map(0xA8, [this] { return paletteIndex; }, [this](uint8_t v) { paletteIndex = v & 0x0F; });
  // AAh G, ACh R, AEh B of the entry chosen at A8h, 4 bits each.
  auto component = [this](int shift) {
    return std::make_pair(
        [this, shift] { return uint8_t((palette[paletteIndex] >> shift) & 0x0F); },
        [this, shift](uint8_t v) {
          uint16_t& e = palette[paletteIndex];
          e = uint16_t((e & ~(0x0F << shift)) | ((v & 0x0F) << shift));
        });
  };
  auto g = component(8), r = component(4), b = component(0);
  io.map(0xAA, g.first, g.second);
  io.map(0xAC, r.first, r.second);
  io.map(0xAE, b.first, b.second);
}

}  // namespace tx::machine

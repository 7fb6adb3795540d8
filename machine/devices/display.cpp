#include "machine/devices/display.h"

#include <cstddef>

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

uint8_t Display::read(unsigned reg) const {
  switch (reg) {
    case kTextGdcStatus:
    case kGraphicsGdcStatus: return kGdcStatus;
    case kShownPage: return uint8_t(shownPage);
    case kAccessPage: return uint8_t(accessPage);
    case kPaletteIndex: return paletteIndex;
    case kPaletteG: return uint8_t((palette[paletteIndex] >> 8) & 0x0F);
    case kPaletteR: return uint8_t((palette[paletteIndex] >> 4) & 0x0F);
    case kPaletteB: return uint8_t(palette[paletteIndex] & 0x0F);
    default: return 0xFF;
  }
}

void Display::write(unsigned reg, uint8_t v) {
  auto component = [this, v](int shift) {
    uint16_t& e = palette[paletteIndex];
    e = uint16_t((e & ~(0x0F << shift)) | ((v & 0x0F) << shift));
  };
  switch (reg) {
    case kTextGdcCommand:
      if (v == kGdcDisplayOn || v == kGdcStart) textOn = true;
      if (v == kGdcDisplayOff) textOn = false;
      break;
    case kGraphicsGdcCommand:
      if (v == kGdcDisplayOn || v == kGdcStart) graphicsOn = true;
      if (v == kGdcDisplayOff) graphicsOn = false;
      break;
    case kModeFlipFlop2:
      // 00h/01h choose 8 or 16 colours; the other flip-flops are not modelled, nor is
      // any of flip-flop 1 (bits 3-1 which, bit 0 the value).
      if ((v & 0xFE) == 0) colour16 = v & 1;
      break;
    case kShownPage: shownPage = v & 1; break;
    case kAccessPage: accessPage = v & 1; break;
    case kPaletteIndex: paletteIndex = v & 0x0F; break;
    case kPaletteG: component(8); break;
    case kPaletteR: component(4); break;
    case kPaletteB: component(0); break;
    default: break;  // GDC parameters and flip-flop 1: nothing modelled
  }
}

}  // namespace tx::machine

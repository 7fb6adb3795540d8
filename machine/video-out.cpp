#include "machine/video-out.h"

#include <array>

#include "machine/charset/char-rom.h"
#include "machine/machine.h"

namespace tx::machine {
namespace {

// Spreads the 8 bits of a plane byte into the low bit of 8 nibbles, the leftmost pixel
// (bit 7) into the highest nibble, so four planes combine into 8 colour indexes at once.
constexpr std::array<uint32_t, 256> makeSpread() {
  std::array<uint32_t, 256> t{};
  for (uint32_t v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit)
      if (v & (1u << bit)) t[v] |= 1u << (4 * bit);
  return t;
}
constexpr std::array<uint32_t, 256> kSpread = makeSpread();

// Frames at 56.42 Hz: blinking text shows 72 frames and hides 24; the cursor toggles
// every 24 frames.
constexpr uint64_t kFramesPer100s = 5642;
constexpr uint64_t kBlinkCycle = 96, kBlinkShown = 72, kCursorHalf = 24;

uint32_t expand4(uint16_t v) { return uint32_t(v & 0x0F) * 0x11; }

// Attribute bits 5 B, 6 R, 7 G: the eight digital colours at full level.
uint32_t textColour(uint8_t a) {
  return ((a & 0x40) ? 0xFF0000u : 0) | ((a & 0x80) ? 0x00FF00u : 0) | ((a & 0x20) ? 0x0000FFu : 0);
}

void composeGraphics(const Display& d, uint32_t* out) {
  std::array<uint32_t, 16> rgb;
  for (int i = 0; i < 16; ++i) {
    uint16_t e = d.palette[size_t(i)];
    rgb[size_t(i)] = expand4(e >> 4) << 16 | expand4(e >> 8) << 8 | expand4(e);
  }
  const uint8_t* pb = d.plane(d.shownPage, 0);
  const uint8_t* pr = d.plane(d.shownPage, 1);
  const uint8_t* pg = d.plane(d.shownPage, 2);
  const uint8_t* pe = d.plane(d.shownPage, 3);
  for (int i = 0; i < Display::kPlaneBytes; ++i) {
    uint32_t idx = kSpread[pb[i]] | kSpread[pr[i]] << 1 | kSpread[pg[i]] << 2 | kSpread[pe[i]] << 3;
    uint32_t* px = out + size_t(i) * 8;
    for (int k = 0; k < 8; ++k) px[k] = rgb[(idx >> (28 - 4 * k)) & 0x0F];
  }
}

void composeText(const Machine& m, uint64_t nowUs, uint32_t* out) {
  const Display& d = m.display;
  const uint8_t* ram = m.memory.raw();
  const uint8_t* chars = ram + (uint32_t(Memory::kTextSeg) << 4);
  const uint8_t* attrs = ram + (uint32_t(Memory::kAttrSeg) << 4);
  uint64_t frame = nowUs * kFramesPer100s / 100'000'000;
  bool blinkHidden = frame % kBlinkCycle >= kBlinkShown;
  bool cursorVisible = d.cursor.shown && (!d.cursor.blink || (frame / kCursorHalf) % 2 == 0);
  int cursorCell = cursorVisible ? d.cursor.offset / 2 : -1;

  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int col = 0; col < TextScreen::kCols; ++col) {
      int cell = row * TextScreen::kCols + col;
      uint16_t word = uint16_t(chars[cell * 2] | chars[cell * 2 + 1] << 8);
      uint8_t a = attrs[cell * 2];
      const uint8_t* glyph = charrom::cell(word);
      bool hideGlyph = !(a & 0x01) || ((a & 0x02) && blinkHidden);
      uint8_t invert = (a & 0x04) ? 0xFF : 0x00;
      uint32_t colour = textColour(a);
      uint32_t* base = out + size_t(row) * 16 * Display::kWidth + size_t(col) * 8;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = hideGlyph ? 0 : glyph[y];
        if ((a & 0x08) && y == 15) bits = 0xFF;  // underline
        if (a & 0x10) bits |= 0x80;              // vertical line at the cell's left edge
        bits ^= invert;
        if (cell == cursorCell && y >= d.cursor.firstLine && y <= d.cursor.lastLine) bits ^= 0xFF;
        if (!bits) continue;
        uint32_t* px = base + size_t(y) * Display::kWidth;
        for (int k = 0; k < 8; ++k)
          if (bits & (0x80 >> k)) px[k] = colour;
      }
    }
  }
}

}  // namespace

void composeFrame(const Machine& m, uint64_t nowUs, std::span<uint32_t> out) {
  constexpr size_t kPixels = size_t(Display::kWidth) * Display::kHeight;
  if (out.size() < kPixels) return;
  if (m.display.graphicsOn)
    composeGraphics(m.display, out.data());
  else
    std::fill(out.begin(), out.begin() + kPixels, 0u);
  if (m.display.textOn) composeText(m, nowUs, out.data());
}

}  // namespace tx::machine

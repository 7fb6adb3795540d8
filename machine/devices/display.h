#pragma once
#include <array>
#include <cstdint>

namespace tx::machine {

// The display: two graphics pages of four planes, the shown and the access page, the
// 16-entry palette of 4-bit G, R, B, and the text layer's switches and hardware cursor.
// Its registers, in the order of Reg: the text GDC's status and command, the graphics
// GDC's, mode flip-flops 1 and 2 (2: 01h = 16 colours), bit 0 the shown page, bit 0 the
// access page, the palette index, and G, R, B of the entry it names.
class Display {
 public:
  enum Reg : unsigned {
    kTextGdcStatus, kTextGdcCommand, kGraphicsGdcStatus, kGraphicsGdcCommand, kModeFlipFlop1,
    kModeFlipFlop2, kShownPage, kAccessPage, kPaletteIndex, kPaletteG, kPaletteR, kPaletteB,
  };

  static constexpr int kWidth = 640, kHeight = 400;
  static constexpr int kStride = 80;          // bytes a line of one plane
  static constexpr int kPlaneBytes = 32000;   // 400 lines
  static constexpr int kPlaneWindow = 0x8000; // bytes of the segment a plane appears in

  Display();
  void reset();

  // A write-only register reads FFh.
  uint8_t read(unsigned reg) const;
  void write(unsigned reg, uint8_t v);

  // plane 0 B, 1 R, 2 G, 3 E. Handing out a plane to write counts as a write to it.
  uint8_t* plane(int page, int plane) {
    ++planeWrites_;
    return pages_[page & 1][plane & 3].data();
  }
  const uint8_t* plane(int page, int plane) const { return pages_[page & 1][plane & 3].data(); }
  uint8_t* accessPlane(int p) { return plane(accessPage, p); }

  int shownPage = 0;
  int accessPage = 0;
  bool graphicsOn = true;
  bool textOn = true;
  bool colour16 = true;

  // Palette entries as green << 8 | red << 4 | blue, 4 bits each.
  std::array<uint16_t, 16> palette{};
  uint8_t paletteIndex = 0;  // the entry kPaletteG, R and B reach

  // The BIOS text cursor: the cell's byte offset in text VRAM (INT 18h AH=13h DX),
  // shown or hidden, blinking or steady, and its scan lines 0..15.
  struct TextCursor {
    uint16_t offset = 0;
    bool shown = false;
    bool blink = true;
    uint8_t firstLine = 14;
    uint8_t lastLine = 15;
  } cursor;

  // Grows whenever plane memory may have been written (a cheap "nothing changed" test
  // for whoever shows the screen).
  uint64_t planeWrites() const { return planeWrites_; }

 private:
  std::array<std::array<std::array<uint8_t, kPlaneWindow>, 4>, 2> pages_{};
  uint64_t planeWrites_ = 0;
};

}  // namespace tx::machine

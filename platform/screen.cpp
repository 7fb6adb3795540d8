/*
 * Brings the display to its starting state, selects and copies graphics pages, clears text and
 * graphics, and sets palette entries. The work is done partly by BIOS and DOS calls and partly by
 * direct writes to the display's fields and to text memory. InitScreen ends with ClearAll and
 * TextLocate, so the screen starts empty with the cursor at row 1, column 1.
 */
#include <cstring>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::Display;
using machine::cost::kGfxCall;
using machine::cost::kGfxPer1000Pixels;
using machine::cost::kStatement;

namespace {
// Loads the registers and raises interrupt 0x18 on the emulated CPU. The registers are not
// restored afterwards.
void bios18h(machine::Machine& m, uint8_t ah, uint8_t al = 0, uint8_t ch = 0) {
  auto& r = m.cpu.regs;
  r.setAh(ah);
  r.setAl(al);
  r.setCh(ch);
  m.cpu.interrupt(0x18);
}
}  // namespace

void Platform::InitScreen() {
  impl_->spend(kStatement);
  // 80x25 text, 640x400 graphics with two pages, both layers on, cursor off, and the
  // console's function-key line off.
  bios18h(m_, 0x0A, 0x00);
  bios18h(m_, 0x42, 0, 0xC0);
  bios18h(m_, 0x0C);
  bios18h(m_, 0x40);
  bios18h(m_, 0x12);
  m_.dos.print("\x1B[>1h");
  auto& d = m_.display;
  d.colour16 = true;
  d.graphicsOn = true;
  d.textOn = true;
  // Has to be set before ClearAll, since ClearGraphics clears the planes of the drawing page.
  d.accessPage = 0;
  d.shownPage = 0;
  d.cursor.shown = false;
  impl_->foreground = 7;
  impl_->background = 0;
  impl_->attribute = attributeOf(7, 0);
  ClearAll();
  TextLocate(1, 1);
}

void Platform::SelectPages(int drawn, int shown) {
  impl_->spend(kStatement);
  // Both pages are checked before either changes, so a valid drawn page with a shown page of 5
  // alters nothing. kKeep is tested first because -1 would fail the range check.
  if ((drawn != kKeep && impl_->outOfRange(drawn, 0, 1)) || (shown != kKeep && impl_->outOfRange(shown, 0, 1))) return;
  if (drawn != kKeep) m_.display.accessPage = drawn;
  if (shown != kKeep) m_.display.shownPage = shown;
}

int Platform::drawnPage() const { return m_.display.accessPage; }
int Platform::shownPage() const { return m_.display.shownPage; }

void Platform::CopyPage() {
  // 256000 is the 640x400 pixels of a page; the charge is a quarter of the per-pixel rate, 64
  // times kGfxPer1000Pixels, on top of the call.
  impl_->spend(kGfxCall + 256000 / 1000 * kGfxPer1000Pixels / 4);
  for (int p = 0; p < 4; ++p) std::memcpy(m_.display.plane(1, p), m_.display.plane(0, p), Display::kPlaneBytes);
}

void Platform::ClearText() {
  impl_->spend(machine::cost::kTextCall);
  // A cell takes two bytes in both segments, so row 2, column 1 (i = 80) lies at offset 160. Only
  // the low byte of each attribute word is written.
  for (int i = 0; i < 80 * 25; ++i) {
    m_.memory.write16(machine::Memory::kTextSeg, uint16_t(2 * i), 0x0020);
    m_.memory.write8(machine::Memory::kAttrSeg, uint16_t(2 * i), machine::TextScreen::kDefaultAttr);
  }
  // As the clear-screen of the era, the cursor goes home.
  impl_->row = impl_->column = 1;
  impl_->syncCursor();
}

void Platform::ClearGraphics() {
  impl_->spend(kGfxCall + 256000 / 1000 * kGfxPer1000Pixels / 4);
  for (int p = 0; p < 4; ++p) std::memset(m_.display.accessPlane(p), 0, Display::kPlaneBytes);
}

void Platform::ClearAll() {
  ClearText();
  ClearGraphics();
}

void Platform::SetPalette(int entry, int colourCode) {
  impl_->spend(kStatement);
  // The check comes before the indexing, so a refused entry never reaches the palette array.
  if (impl_->outOfRange(entry, 0, 15) || impl_->outOfRange(colourCode, 0, 0xFFF)) return;
  m_.display.palette[size_t(entry)] = uint16_t(colourCode);
}

// Unlike SetPalette, this raises no error: the index wraps, and 17 reads entry 1.
int Platform::paletteEntry(int entry) const { return m_.display.palette[size_t(entry & 15)]; }

}  // namespace tx::platform

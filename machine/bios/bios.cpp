#include "machine/bios/bios.h"

#include "machine/machine.h"

namespace tx::machine {
namespace {
constexpr uint16_t kModelAddr = 0x0501;
}

Bios::Bios(Machine& m) : m_(m) {}

void Bios::install() {
  FarPtr entry = m_.cpu.bind([this](Machine&) { int18h(); }, "BIOS INT 18h", true);
  m_.memory.writeFar(0x18 * 4, entry);
  m_.memory.write8(0, kModelAddr, kModelByte);
  m_.keyboard.reset();
  m_.text.clear();
  m_.display.cursor = Display::TextCursor{};
  m_.display.cursor.offset = 0;
}

void Bios::int18h() {
  Regs& r = m_.cpu.regs;
  Keyboard& kb = m_.keyboard;
  Display& d = m_.display;
  switch (r.ah()) {
    case 0x00:  // read a key, waiting for one
      // The BIOS waits with interrupts enabled; IRET puts the caller's IF back.
      if (!kb.hasKey()) m_.cpu.sti();
      while (!kb.hasKey()) m_.pollKeyboard();
      r.ax = *kb.takeKey();
      break;
    case 0x01:  // key status: BH 1 and AX the key, which stays in the buffer
      if (auto key = kb.peekKey()) {
        r.ax = *key;
        r.setBh(1);
      } else {
        r.setBh(0);
      }
      break;
    case 0x02:  // shift state
      r.setAl(kb.shiftState());
      break;
    case 0x03:  // keyboard initialise
      kb.flush();
      break;
    case 0x04:  // the state of key group AL
      r.setAh(kb.groupState(r.al()));
      break;
    case 0x05:  // read a key without waiting: BH 1 and AX the key, or BH 0
      if (auto key = kb.takeKey()) {
        r.ax = *key;
        r.setBh(1);
      } else {
        r.setBh(0);
      }
      break;
    case 0x0A:  // text mode (25 lines, 80 columns, ...)
      textMode_ = r.al();
      break;
    case 0x0B:
      r.setAl(textMode_);
      break;
    case 0x0C:
      d.textOn = true;
      break;
    case 0x0D:
      d.textOn = false;
      break;
    case 0x10:  // cursor blink: AL bit 0 clear blinks, set stays steady
      d.cursor.blink = !(r.al() & 1);
      break;
    case 0x11:
      d.cursor.shown = true;
      break;
    case 0x12:
      d.cursor.shown = false;
      break;
    case 0x13:  // DX = byte offset of the cursor cell in text VRAM
      d.cursor.offset = r.dx;
      break;
    case 0x40:
      d.graphicsOn = true;
      break;
    case 0x41:
      d.graphicsOn = false;
      break;
    case 0x42:  // graphics mode: CH bits 7-6 = 11 is 640x400 with both pages
      graphicsMode_ = r.ch();
      break;
    default:
      break;  // the rest of the BIOS is not modelled: registers come back unchanged
  }
}

}  // namespace tx::machine

#pragma once
#include <cstdint>

namespace tx::machine {

class Machine;

// The PC-98 BIOS services programs call: INT 18h (00h read key, 01h key status,
// 02h shift state, 04h key group state, 0Ah/0Bh text mode, 0Ch/0Dh text on/off,
// 10h cursor blink, 11h/12h cursor show/hide, 13h cursor position, 40h/41h graphics on/
// off, 42h graphics mode), and the BIOS data bytes at 0000:0400h.
class Bios {
 public:
  explicit Bios(Machine& m);
  // Hooks INT 18h and sets the data bytes (0501h: the machine model, bit 7 clear for the
  // 5/10 MHz clock family that this machine models).
  void install();
  void int18h();

  static constexpr uint8_t kModelByte = 0x00;

  // The last text mode (AH=0Ah) and graphics mode (AH=42h CH) programs set.
  uint8_t textMode() const { return textMode_; }
  uint8_t graphicsMode() const { return graphicsMode_; }

 private:
  Machine& m_;
  uint8_t textMode_ = 0;
  uint8_t graphicsMode_ = 0xC0;
};

}  // namespace tx::machine

#pragma once
#include <cstdint>

#include "machine/core/clock.h"
#include "machine/machine.h"

namespace tx::machine {

// The bus mouse interface: an 8255 at 7FD9h (A), 7FDBh (B), 7FDDh (C), 7FDFh (control)
// whose counters gather the host's motion counts, and its 120 Hz interrupt on the
// slave 8259's IR5 (INT 15h).
//  Port A read: bit 7 left, bit 6 middle (always up), bit 5 right, 0 = pressed; bits 3-0
//               the nibble that port C bits 6-5 select.
//  Port C write: bit 7 holds the counters (a 0->1 edge latches them and clears the
//               count), bit 6 Y / X, bit 5 high / low nibble, bit 4 interrupt disabled.
class BusMouse : public Device {
 public:
  static constexpr uint16_t kPortA = 0x7FD9, kPortB = 0x7FDB, kPortC = 0x7FDD, kControl = 0x7FDF;
  static constexpr int kIrqLine = 13;        // slave IR5
  static constexpr uint64_t kTicksPerSecond = 120;
  static constexpr uint8_t kHold = 0x80, kSelectY = 0x40, kSelectHigh = 0x20, kIrqOff = 0x10;

  explicit BusMouse(Machine& m);
  ~BusMouse() override;

  uint8_t readA() const;
  uint8_t readC() const { return portC_; }
  void writeC(uint8_t v);
  void writeControl(uint8_t v);

  int8_t latchX() const { return latchX_; }
  int8_t latchY() const { return latchY_; }
  uint64_t ticks() const { return tick_; }

 private:
  void scheduleTick();
  void onTick();

  Machine& m_;
  // The BIOS leaves the interface with its interrupt off.
  uint8_t portC_ = kIrqOff;
  uint8_t mode_ = 0x93;
  int8_t latchX_ = 0, latchY_ = 0;
  uint64_t tick_ = 0;  // ticks of the 120 Hz timer so far
  Clock::EventId event_ = 0;
};

}  // namespace tx::machine

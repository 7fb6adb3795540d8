#pragma once
#include <cstdint>
#include <functional>

#include "machine/core/clock.h"
#include "machine/devices/device.h"
#include "machine/devices/mouse-feed.h"

namespace tx::machine {

// The bus mouse interface: an 8255 whose counters gather the mouse's motion counts, and
// a timer that interrupts at a fixed rate. Registers: 0 port A, 1 port B, 2 port C,
// 3 control.
//  Port A read: bit 7 left, bit 6 middle (always up), bit 5 right, 0 = pressed; bits 3-0
//               the nibble that port C bits 6-5 select.
//  Port C write: bit 7 holds the counters (a 0->1 edge latches them and clears the
//               count), bit 6 Y / X, bit 5 high / low nibble, bit 4 interrupt disabled.
// Its inputs are the mouse plugged into it and the machine clock its timer runs on; its
// output the interrupt, a request at each tick of the timer while port C bit 4 is clear.
class BusMouse : public Device {
 public:
  enum Reg : unsigned { kPortA, kPortB, kPortC, kControl };
  static constexpr uint8_t kHold = 0x80, kSelectY = 0x40, kSelectHigh = 0x20, kIrqOff = 0x10;

  BusMouse(Clock& clock, uint64_t ticksPerSecond, MouseFeed& mouse);
  ~BusMouse() override;
  BusMouse(const BusMouse&) = delete;
  BusMouse& operator=(const BusMouse&) = delete;

  uint8_t read(unsigned reg);
  void write(unsigned reg, uint8_t v);

  // Port A shows the buttons as they are: a read reports them.
  uint8_t readA();
  uint8_t readC() const { return portC_; }
  void writeC(uint8_t v);
  void writeControl(uint8_t v);

  // Output: a request of the interrupt line.
  std::function<void()> onInterrupt;

  int8_t latchX() const { return latchX_; }
  int8_t latchY() const { return latchY_; }
  uint64_t ticks() const { return tick_; }

 private:
  void scheduleTick();
  void onTick();

  Clock& clock_;
  const uint64_t ticksPerSecond_;
  MouseFeed& mouse_;
  // The BIOS leaves the interface with its interrupt off.
  uint8_t portC_ = kIrqOff;
  uint8_t mode_ = 0x93;
  int8_t latchX_ = 0, latchY_ = 0;
  uint64_t tick_ = 0;  // ticks of the timer so far
  Clock::EventId event_ = 0;
};

}  // namespace tx::machine

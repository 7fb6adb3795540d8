#pragma once
#include <array>
#include <cstdint>

#include "machine/bios/bios.h"
#include "machine/machine.h"

namespace tx::machine {

// The 8253 interval timer: counters 0-2 at 71h, 73h, 75h, control at 77h. Counter 0
// drives IR0, counter 1 the beeper, counter 2 the RS-232C baud clock. Only the counts
// are modelled (what the baud rate follows); counters do not run down.
class IntervalTimer : public Device {
 public:
  static constexpr uint16_t kCounterPorts[3] = {0x71, 0x73, 0x75};
  static constexpr uint16_t kControl = 0x77;
  // Input clock of the clock family the BIOS model byte names (0501h bit 7).
  static constexpr uint32_t kInputHz = (Bios::kModelByte & 0x80) ? 1996800 : 2457600;

  explicit IntervalTimer(Machine& m);
  ~IntervalTimer() override;

  void writeControl(uint8_t v);
  void writeCounter(int i, uint8_t v);
  uint8_t readCounter(int i);

  // The count last loaded into counter i (0 counts as 65536).
  uint32_t count(int i) const { return counters_[i].count ? counters_[i].count : 65536u; }
  uint8_t mode(int i) const { return counters_[i].mode; }
  // Output frequency of counter i in Hz.
  double outputHz(int i) const { return double(kInputHz) / count(i); }

 private:
  struct Counter {
    uint16_t count = 0;
    uint8_t access = 3;   // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool highNext = false;  // write flip-flop for access 3
    bool readHighNext = false;
    bool latched = false;
    uint16_t latch = 0;
  };
  Machine& m_;
  std::array<Counter, 3> counters_{};
};

}  // namespace tx::machine

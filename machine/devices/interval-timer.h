#pragma once
#include <array>
#include <cstdint>

#include "machine/devices/device.h"

namespace tx::machine {

// The 8253 interval timer. Registers: 0-2 counters 0-2, 3 control (write only). Only
// the counts are modelled (what the outputs' rates follow); counters do not run down.
// The board says which clock drives it and where each counter's output goes.
class IntervalTimer : public Device {
 public:
  static constexpr unsigned kControlReg = 3;

  explicit IntervalTimer(uint32_t inputHz) : inputHz_(inputHz) {}

  uint8_t read(unsigned reg) { return reg < 3 ? readCounter(int(reg)) : uint8_t(0xFF); }
  void write(unsigned reg, uint8_t v) { reg < 3 ? writeCounter(int(reg), v) : writeControl(v); }

  void writeControl(uint8_t v);
  void writeCounter(int i, uint8_t v);
  uint8_t readCounter(int i);

  // The count last loaded into counter i (0 counts as 65536).
  uint32_t count(int i) const { return counters_[i].count ? counters_[i].count : 65536u; }
  uint8_t mode(int i) const { return counters_[i].mode; }
  // Output frequency of counter i in Hz.
  double outputHz(int i) const { return double(inputHz_) / count(i); }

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
  uint32_t inputHz_;
  std::array<Counter, 3> counters_{};
};

}  // namespace tx::machine

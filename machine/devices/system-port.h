#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/devices/device.h"

namespace tx::machine {

// The system 8255. Registers: 0 port A (DIP switches), 1 port B (status), 2 port C
// (output), 3 control. Port C: b0 RXRE (RS-232C receive interrupt enable), b1 TXEE,
// b2 TXRE, b3 buzzer gate (0 = sounding). Control writes with bit 7 clear set or reset
// one port C bit (bits 3-1 the bit, bit 0 the value).
class SystemPort : public Device {
 public:
  enum Reg : unsigned { kPortA, kPortB, kPortC, kControl };
  static constexpr uint8_t kRxre = 0x01, kTxee = 0x02, kTxre = 0x04, kBuzzerOff = 0x08;

  uint8_t read(unsigned reg) const;
  void write(unsigned reg, uint8_t v);

  uint8_t portC() const { return portC_; }
  void writeC(uint8_t v);
  void writeControl(uint8_t v);

  // Port C's outputs: called after every change of port C.
  void onChange(std::function<void(uint8_t)> fn) { listeners_.push_back(std::move(fn)); }

 private:
  uint8_t portC_ = kBuzzerOff;  // interrupts off, buzzer silent
  std::vector<std::function<void(uint8_t)>> listeners_;
};

}  // namespace tx::machine

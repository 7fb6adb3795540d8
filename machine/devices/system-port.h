#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/machine.h"

namespace tx::machine {

// The system 8255 at 31h (A, DIP switches), 33h (B, status), 35h (C, output) and 37h
// (control). Port C: b0 RXRE (RS-232C receive interrupt enable), b1 TXEE, b2 TXRE,
// b3 buzzer gate (0 = sounding). Control writes with bit 7 clear set or reset one port
// C bit (bits 3-1 the bit, bit 0 the value).
class SystemPort : public Device {
 public:
  static constexpr uint16_t kPortA = 0x31, kPortB = 0x33, kPortC = 0x35, kControl = 0x37;
  static constexpr uint8_t kRxre = 0x01, kTxee = 0x02, kTxre = 0x04, kBuzzerOff = 0x08;

  explicit SystemPort(Machine& m);
  ~SystemPort() override;

  uint8_t portC() const { return portC_; }
  void writeC(uint8_t v);
  void writeControl(uint8_t v);

  // Called after every change of port C (the serial port follows RXRE).
  void onChange(std::function<void(uint8_t)> fn) { listeners_.push_back(std::move(fn)); }

 private:
  Machine& m_;
  uint8_t portC_ = kBuzzerOff;  // interrupts off, buzzer silent
  std::vector<std::function<void(uint8_t)>> listeners_;
};

}  // namespace tx::machine

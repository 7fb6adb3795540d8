#include "machine/devices/system-port.h"

namespace tx::machine {

uint8_t SystemPort::read(unsigned reg) const {
  // DIP switches and status read as all open / idle; the control word cannot be read.
  return reg == kPortC ? portC_ : uint8_t(0xFF);
}

void SystemPort::write(unsigned reg, uint8_t v) {
  if (reg == kPortC) writeC(v);
  if (reg == kControl) writeControl(v);
}

void SystemPort::writeC(uint8_t v) {
  portC_ = v;
  for (auto& fn : listeners_) fn(portC_);
}

void SystemPort::writeControl(uint8_t v) {
  // A mode word (bit 7 set) keeps port C as it is: the machine's mode never changes.
  if (v & 0x80) return;
  uint8_t bit = uint8_t(1 << ((v >> 1) & 7));
  writeC(v & 1 ? uint8_t(portC_ | bit) : uint8_t(portC_ & ~bit));
}

}  // namespace tx::machine

#include "machine/devices/system-port.h"

namespace tx::machine {

SystemPort::SystemPort(Machine& m) : m_(m) {
  // DIP switches and status read as all open / idle.
  m.io.map(kPortA, [] { return uint8_t(0xFF); }, nullptr);
  m.io.map(kPortB, [] { return uint8_t(0xFF); }, nullptr);
  m.io.map(kPortC, [this] { return portC_; }, [this](uint8_t v) { writeC(v); });
  m.io.map(kControl, [] { return uint8_t(0xFF); }, [this](uint8_t v) { writeControl(v); });
}

SystemPort::~SystemPort() {
  for (uint16_t p : {kPortA, kPortB, kPortC, kControl}) m_.io.unmap(p);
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

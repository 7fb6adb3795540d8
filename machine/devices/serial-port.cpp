/*
 * Models the receiving side of the port: control writes configure it, receive() latches one
 * character, and readData() returns it and clears RxRDY.
 */
#include "machine/devices/serial-port.h"

#include <cmath>

namespace tx::machine {

uint8_t SerialPort::readData() {
  rxReady_ = false;
  rxReadyChanged();
  return rxData_;
}

uint8_t SerialPort::readStatus() const {
  // Transmitter always idle and empty; DSR not asserted.
  return uint8_t(kTxRdy | kTxEmpty | (rxReady_ ? kRxRdy : 0) | errors_);
}

void SerialPort::writeCommand(uint8_t v) {
  // After power-on or an internal reset, the first control write is the mode; later ones are
  // commands.
  if (expectMode_) {
    mode_ = v;
    expectMode_ = false;
    return;
  }
  if (v & kInternalReset) {
    expectMode_ = true;
    command_ = 0;
    errors_ = 0;
    rxReady_ = false;
    rxReadyChanged();
    return;
  }
  command_ = uint8_t(v & ~kErrorReset);
  if (v & kErrorReset) errors_ = 0;
}

void SerialPort::receive(uint8_t byte) {
  if (expectMode_ || !(command_ & kRxEnable)) return;
  if (rxReady_) {
    // The flag stays set until a command with kErrorReset or an internal reset; reading the data
    // leaves it.
    errors_ |= kOverrun;
    ++overruns_;
    if (onOverrun) onOverrun();
  }
  rxData_ = uint8_t(byte & ((1 << dataBits()) - 1));
  rxReady_ = true;
  rxReadyChanged();
}

double SerialPort::baud() const {
  static constexpr int kFactor[4] = {0, 1, 16, 64};
  int factor = kFactor[mode_ & 3];
  if (!factor) return 0;
  return clockHz_() / factor;
}

// With 1200 baud asked for, rates from 1164 to 1236 pass.
bool SerialPort::lineIs(int baudRate, int bits) const {
  if (expectMode_ || dataBits() != bits) return false;
  // A receiver samples well enough within a few percent of the sender's rate.
  return std::abs(baud() - baudRate) <= baudRate * 0.03;
}

}  // namespace tx::machine

#pragma once
#include <cstdint>
#include <functional>

#include "machine/devices/device.h"

namespace tx::machine {

// An 8251 serial port in asynchronous mode. Registers: 0 data, 1 status (read) and mode
// or command (write), as its C/D line selects them. Its inputs are the receive clock,
// which sets the baud rate, and the line; its outputs RxRDY and the overrun the board
// connects (the board's interrupt follows RxRDY through whatever enables it).
class SerialPort : public Device {
 public:
  enum Reg : unsigned { kDataReg, kControlReg };
  // Status bits.
  static constexpr uint8_t kTxRdy = 0x01, kRxRdy = 0x02, kTxEmpty = 0x04, kParityError = 0x08,
                           kOverrun = 0x10, kFramingError = 0x20, kDsr = 0x80;
  // Command bits.
  static constexpr uint8_t kTxEnable = 0x01, kDtr = 0x02, kRxEnable = 0x04, kErrorReset = 0x10,
                           kRts = 0x20, kInternalReset = 0x40;

  // clockHz: the rate of the clock on the receive clock pin, whenever asked.
  explicit SerialPort(std::function<double()> clockHz) : clockHz_(std::move(clockHz)) {}

  uint8_t read(unsigned reg) { return reg == kDataReg ? readData() : readStatus(); }
  // Transmitted characters go nowhere: nothing listens on the line.
  void write(unsigned reg, uint8_t v) {
    if (reg == kControlReg) writeCommand(v);
  }

  uint8_t readData();
  uint8_t readStatus() const;
  void writeCommand(uint8_t v);

  // The line side: a character arrives. Dropped while the receiver is off; a character
  // not read before the next one arrives is overwritten and flags an overrun.
  void receive(uint8_t byte);

  // RxRDY: a received character waits to be read.
  bool rxReady() const { return rxReady_; }
  // Outputs: called whenever RxRDY may have changed, and for each character overrun.
  std::function<void()> onRxReady;
  std::function<void()> onOverrun;

  uint8_t mode() const { return mode_; }
  uint8_t command() const { return command_; }
  bool expectingMode() const { return expectMode_; }
  // Asynchronous baud rate from the receive clock and the mode's clock factor (0 in
  // sync mode).
  double baud() const;
  int dataBits() const { return 5 + ((mode_ >> 2) & 3); }
  // Whether the port is set to receive characters of this rate and length.
  bool lineIs(int baudRate, int bits) const;
  // Characters lost to an overrun since power-on.
  uint64_t overruns() const { return overruns_; }

 private:
  void rxReadyChanged() {
    if (onRxReady) onRxReady();
  }

  std::function<double()> clockHz_;
  bool expectMode_ = true;
  uint8_t mode_ = 0;
  uint8_t command_ = 0;
  uint8_t rxData_ = 0;
  bool rxReady_ = false;
  uint8_t errors_ = 0;  // parity, overrun, framing bits as in the status
  uint64_t overruns_ = 0;
};

}  // namespace tx::machine

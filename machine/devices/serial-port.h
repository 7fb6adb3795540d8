#pragma once
#include <cstdint>

#include "machine/devices/interval-timer.h"
#include "machine/machine.h"
#include "machine/devices/system-port.h"

namespace tx::machine {

// The RS-232C port: an 8251 at 30h (data) and 32h (status read; mode and command
// write), clocked by counter 2 of the 8253, its receive interrupt enabled by system
// port C bit 0 and raised on the master 8259's IR4 (INT 0Ch) while a byte waits.
class SerialPort : public Device {
 public:
  static constexpr uint16_t kData = 0x30, kStatus = 0x32;
  static constexpr int kIrqLine = 4;
  // Status bits.
  static constexpr uint8_t kTxRdy = 0x01, kRxRdy = 0x02, kTxEmpty = 0x04, kParityError = 0x08,
                           kOverrun = 0x10, kFramingError = 0x20, kDsr = 0x80;
  // Command bits.
  static constexpr uint8_t kTxEnable = 0x01, kDtr = 0x02, kRxEnable = 0x04, kErrorReset = 0x10,
                           kRts = 0x20, kInternalReset = 0x40;

  SerialPort(Machine& m, IntervalTimer& timer, SystemPort& system);
  ~SerialPort() override;

  uint8_t readData();
  uint8_t readStatus() const;
  void writeCommand(uint8_t v);

  // The line side: a character arrives. Dropped while the receiver is off; a character
  // not read before the next one arrives is overwritten and flags an overrun.
  void receive(uint8_t byte);

  uint8_t mode() const { return mode_; }
  uint8_t command() const { return command_; }
  bool expectingMode() const { return expectMode_; }
  // Asynchronous baud rate from counter 2 and the mode's clock factor (0 in sync mode).
  double baud() const;
  int dataBits() const { return 5 + ((mode_ >> 2) & 3); }
  // Whether the port is set to receive characters of this rate and length.
  bool lineIs(int baudRate, int bits) const;
  // Characters lost to an overrun since power-on; each is also a trace line.
  uint64_t overruns() const { return overruns_; }

 private:
  void updateIrq();

  Machine& m_;
  IntervalTimer& timer_;
  SystemPort& system_;
  bool expectMode_ = true;
  uint8_t mode_ = 0;
  uint8_t command_ = 0;
  uint8_t rxData_ = 0;
  bool rxReady_ = false;
  uint8_t errors_ = 0;  // parity, overrun, framing bits as in the status
  uint64_t overruns_ = 0;
};

}  // namespace tx::machine

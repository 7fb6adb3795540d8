#pragma once
#include <array>
#include <cstdint>

#include "machine/core/clock.h"
#include "machine/devices/device.h"
#include "machine/devices/mouse-feed.h"
#include "machine/devices/serial-port.h"

namespace tx::machine {

// A two-button serial mouse on the RS-232C line. Whenever the host feed has motion or
// the buttons changed, it sends a packet of three 7-bit characters at 1200 baud, one
// character per 10 bit times:
//   40h | L << 5 | R << 4 | (Y bits 7-6) << 2 | (X bits 7-6),  X bits 5-0,  Y bits 5-0.
// It sends only while the port is set to 1200 baud, 7 data bits. Its own clock (the
// machine clock) paces the characters; `port` is the serial port its line goes to.
class SerialMouse : public Device {
 public:
  static constexpr int kBaud = 1200, kDataBits = 7;
  static constexpr uint64_t kCharsPerSecond = kBaud / 10;

  SerialMouse(Clock& clock, MouseFeed& mouse, SerialPort& port);
  ~SerialMouse() override;
  SerialMouse(const SerialMouse&) = delete;
  SerialMouse& operator=(const SerialMouse&) = delete;

  static std::array<uint8_t, 3> packet(int8_t x, int8_t y, bool left, bool right);

 private:
  void scheduleTick();
  void onTick();

  Clock& clock_;
  MouseFeed& mouse_;
  SerialPort& port_;
  uint64_t tick_ = 0;
  Clock::EventId event_ = 0;
  std::array<uint8_t, 3> packet_{};
  int sent_ = 3;  // characters of packet_ sent; 3 = none in progress
  bool left_ = false, right_ = false;  // the buttons of the last packet begun
};

}  // namespace tx::machine

// The driver's serial side: any bytes on the RS-232C line, with the line's faults (lost
// characters, overruns, long gaps, error resets, a rate changed under it), between INT
// 33h calls. Whatever arrives, the position stays in its ranges and the buttons in
// their two bits.
#include <string>

#include "fuzz/driver-rig.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/input.h"
#include "machine/devices/serial-mouse.h"
#include "machine/devices/serial-port.h"

namespace tx::fuzz {

namespace {
constexpr int kCharUs = 1'000'000 / 120;  // one character at 1200 baud, 10 bits

void setBaudCount(machine::Machine& m, uint8_t count) {
  m.io.out(0x77, 0xB6);
  m.io.out(0x75, count);
  m.io.out(0x75, 0x00);
}

void checkPosition(DriverRig& rig, const std::string& after) {
  namespace L = driver::layout;
  driver::Driver d = rig.drv();
  const machine::Regs r = rig.call(3);
  const int16_t x = int16_t(r.cx), y = int16_t(r.dx);
  require(x >= d.get(L::minX) && x <= d.get(L::maxX), "x " + std::to_string(x) + " outside its range after " + after);
  require(y >= d.get(L::minY) && y <= d.get(L::maxY), "y " + std::to_string(y) + " outside its range after " + after);
  require(r.bx <= 3, "buttons beyond two bits after " + after);
  require(d.get(L::pktIndex) < 3, "packet index beyond a packet after " + after);
}
}  // namespace

// Byte 0-3: the ranges (x from 0..639 to a limit, y likewise); then steps of an
// operation byte and its operand.
void runSerialPackets(std::span<const uint8_t> input) {
  DriverRig rig(machine::MouseKind::Serial);
  auto* port = rig.m.findDevice<machine::SerialPort>();
  require(port != nullptr, "rig: no serial port");
  Input in(input);
  rig.call(0);
  rig.call(7, 0, uint16_t(in.range(0, 700)), uint16_t(in.range(0, 700)));
  rig.call(8, 0, uint16_t(in.range(0, 450)), uint16_t(in.range(0, 450)));
  rig.call(0x13, 0, 0, in.u16());

  for (int step = 0; !in.empty() && step < 4096; ++step) {
    const uint8_t op = in.u8();
    const uint8_t v = in.u8();
    switch (op % 10) {
      case 0: case 1: case 2: case 3:  // a character in its time
        port->receive(v);
        rig.m.spend(kCharUs);
        break;
      case 4:  // a character right behind the last: overrun
        port->receive(v);
        port->receive(uint8_t(v ^ 0x55));
        rig.m.spend(kCharUs);
        break;
      case 5:  // the line goes quiet
        rig.m.spend(uint64_t(v) * 1000);
        break;
      case 6:  // the program reads or moves the pointer meanwhile
        if (v & 1) rig.call(4, 0, uint16_t(v * 3), uint16_t(v * 2));
        else rig.call(3);
        break;
      case 7:  // a valid packet from the mouse's own encoder
      {
        const auto p = machine::SerialMouse::packet(int8_t(v), int8_t(in.u8()), v & 0x80, v & 0x01);
        for (uint8_t b : p) {
          port->receive(b);
          rig.m.spend(kCharUs);
        }
        break;
      }
      case 8:  // the rate changes under the driver for a while
        setBaudCount(rig.m, v);
        rig.m.spend(kCharUs);
        setBaudCount(rig.m, 0x80);
        break;
      default:  // the driver's interrupt masked and unmasked, or disabled and enabled
        rig.call(v & 1 ? 0xFE : (v & 2 ? 0x1F : 0x20), v & 4 ? 1 : 0);
        break;
    }
    checkPosition(rig, "step " + std::to_string(step) + " (op " + std::to_string(op % 10) + ")");
  }
}

std::vector<Bytes> seedsSerialPackets() {
  Bytes moves{0x7F, 0x02, 0x8F, 0x01};
  moves.insert(moves.end(), {0, 0, 0, 0});
  for (int i = 0; i < 20; ++i) {
    const auto p = machine::SerialMouse::packet(int8_t(i * 13 - 120), int8_t(90 - i * 9), i & 1, i & 2);
    for (uint8_t b : p) moves.insert(moves.end(), {0, b});
  }
  Bytes faults{0xFF, 0x02, 0xFF, 0x01, 0x10, 0x27};
  for (int i = 0; i < 40; ++i) faults.insert(faults.end(), {uint8_t(i), uint8_t(0x40 + i * 7)});
  return {moves, faults};
}

}  // namespace tx::fuzz

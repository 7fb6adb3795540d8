#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tx::machine {

class Machine;
class SerialMouse;
class SerialPort;
class SystemPort;
struct MouseFeed;

// Where a serial port sits on the board: its ports, the interrupt line its RxRDY
// raises, the clock that sets its baud rate, and what lets its interrupt through.
struct SerialPortSlot {
  std::string name;  // as a wiring mistake names it
  uint16_t dataPort = 0, controlPort = 0;
  int irqLine = 0;  // 0-7 the master 8259's IR0-7, 8-15 the slave's
  std::function<double()> clockHz;
  // The system port bit that lets RxRDY through to the line; none: always through.
  SystemPort* enabledBy = nullptr;
  uint8_t enableBit = 0;
};

// Puts a serial port on the machine at its slot: the board's RS-232C port is one such
// line, a second port another. Throws IoBus::PortTaken, and adds nothing, when a port
// of the slot is taken.
SerialPort& addSerialPort(Machine& m, SerialPortSlot slot);
// A serial mouse on the line of `port`, moved by `mouse`.
SerialMouse& addSerialMouse(Machine& m, SerialPort& port, MouseFeed& mouse);

// Wires the PC-9801 (the machine calls it once, as it is made): each chip at its ports,
// on its interrupt line, driven by its clock, and the mouse hardware the configuration
// names. A port wired twice stops the machine's set-up with IoBus::PortTaken.
void wireBoard(Machine& m);

}  // namespace tx::machine

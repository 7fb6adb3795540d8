// The board: which chip sits at which ports, raises which interrupt line and is driven
// by which clock. The chips know none of it.
#include "machine/board.h"

#include "machine/devices/bus-mouse.h"
#include "machine/devices/interval-timer.h"
#include "machine/devices/serial-mouse.h"
#include "machine/devices/serial-port.h"
#include "machine/devices/system-port.h"
#include "machine/machine.h"

namespace tx::machine {
namespace {

// Interrupt lines: 0-7 the master 8259's IR0-7 (INT 08h-0Fh), 8-15 the slave's IR0-7
// (INT 10h-17h).
constexpr int kRs232cLine = 4;         // master IR4, INT 0Ch
constexpr int kBusMouseLine = 8 + 5;   // slave IR5, INT 15h

// The 8253 runs on the clock of the family the BIOS model byte names (0501h bit 7).
// Its counter 0 would drive IR0 and counter 1 the beeper (neither is modelled);
// counter 2 is the RS-232C baud clock.
constexpr uint32_t kTimerInputHz = (Bios::kModelByte & 0x80) ? 1996800 : 2457600;
constexpr int kBaudCounter = 2;

// The bus mouse interface's own timer.
constexpr uint64_t kBusMouseTicksPerSecond = 120;

// Makes a chip, maps its registers to `ports` in order, and hands it to the machine.
template <class Chip, class... Args>
Chip& plug(Machine& m, const std::string& name, std::initializer_list<uint16_t> ports, Args&&... args) {
  auto chip = std::make_unique<Chip>(std::forward<Args>(args)...);
  m.io.mapChip(name, *chip, ports);
  return m.adopt(std::move(chip));
}

}  // namespace

SerialPort& addSerialPort(Machine& m, SerialPortSlot slot) {
  SerialPort& port = plug<SerialPort>(m, slot.name, {slot.dataPort, slot.controlPort}, std::move(slot.clockHz));
  // The line is high while a character waits and the board lets it through.
  SystemPort* gate = slot.enabledBy;
  auto update = [&m, &port, line = slot.irqLine, gate, bit = slot.enableBit] {
    m.pic.setLevel(line, port.rxReady() && (!gate || (gate->portC() & bit)));
  };
  port.onRxReady = update;
  if (gate) gate->onChange([update](uint8_t) { update(); });
  port.onOverrun = [&m] { m.trace("serial overrun"); };
  return port;
}

SerialMouse& addSerialMouse(Machine& m, SerialPort& port, MouseFeed& mouse) {
  return m.adopt(std::make_unique<SerialMouse>(m.clock, mouse, port));
}

void wireBoard(Machine& m) {
  try {
    // 00h, 02h the master 8259 (A0 = 0, 1); 08h, 0Ah the slave.
    m.io.mapChip("8259 pair", m.pic, {0x00, 0x02, 0x08, 0x0A});
    // 60h, 62h the text GDC; A0h, A2h the graphics GDC; 68h, 6Ah the mode flip-flops;
    // A4h, A6h the shown and the access page; A8h-AEh the palette.
    m.io.mapChip("display", m.display, {0x60, 0x62, 0xA0, 0xA2, 0x68, 0x6A, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE});
    // 31h, 33h, 35h, 37h the system 8255: A, B, C, control.
    auto& system = plug<SystemPort>(m, "system port", {0x31, 0x33, 0x35, 0x37});
    // 71h, 73h, 75h counters 0-2 of the 8253; 77h its control.
    auto& timer = plug<IntervalTimer>(m, "interval timer", {0x71, 0x73, 0x75, 0x77}, kTimerInputHz);
    // 30h data, 32h status and command of the RS-232C 8251, its interrupt let through by
    // the system port's RXRE.
    auto& rs232c = addSerialPort(m, {"RS-232C port", 0x30, 0x32, kRs232cLine,
                                     [&timer] { return timer.outputHz(kBaudCounter); }, &system, SystemPort::kRxre});
    switch (m.config().mouse) {
      case MouseKind::Bus: {
        // 7FD9h, 7FDBh, 7FDDh, 7FDFh the bus mouse interface's 8255: A, B, C, control.
        auto& mouse = plug<BusMouse>(m, "bus mouse interface", {0x7FD9, 0x7FDB, 0x7FDD, 0x7FDF}, m.clock,
                                     kBusMouseTicksPerSecond, m.mouseFeed);
        mouse.onInterrupt = [&m] { m.pic.raise(kBusMouseLine); };
        break;
      }
      case MouseKind::Serial:
        addSerialMouse(m, rs232c, m.mouseFeed);
        break;
      case MouseKind::None:
        break;
    }
  } catch (const IoBus::PortTaken& e) {
    throw IoBus::PortTaken(std::string("machine set-up: ") + e.what());
  }
}

}  // namespace tx::machine

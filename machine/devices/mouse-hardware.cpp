#include "machine/devices/bus-mouse.h"
#include "machine/devices/interval-timer.h"
#include "machine/devices/serial-mouse.h"
#include "machine/devices/serial-port.h"
#include "machine/devices/system-port.h"

namespace tx::machine {

void attachMouseHardware(Machine& m) {
  // The system port, the timer and the RS-232C port are part of every machine; the
  // mice are what the configuration plugs in.
  auto& system = m.addDevice<SystemPort>(m);
  auto& timer = m.addDevice<IntervalTimer>(m);
  auto& serial = m.addDevice<SerialPort>(m, timer, system);
  switch (m.config().mouse) {
    case MouseKind::Bus:
      m.addDevice<BusMouse>(m);
      break;
    case MouseKind::Serial:
      m.addDevice<SerialMouse>(m, serial);
      break;
    case MouseKind::None:
      break;
  }
}

}  // namespace tx::machine

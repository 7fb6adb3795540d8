/*
 * Sets up a machine with the driver installed in its own memory block and lets a target call INT
 * 33h with chosen registers or let machine time pass.
 */
#include "fuzz/driver-rig.h"

#include "fuzz/fuzz-target.h"

namespace tx::fuzz {

namespace {
machine::MachineConfig withMouse(machine::MouseKind kind) {
  machine::MachineConfig c;
  c.mouse = kind;
  return c;
}
}  // namespace

DriverRig::DriverRig(machine::MouseKind kind) : m(withMouse(kind)) {
  // DOS allocates in paragraphs of 16 bytes.
  const auto block = m.dos.allocate(driver::layout::kResidentBytes / 16);
  require(block.ok(), "rig: no memory for the driver");
  seg = block.value;
  driver::Driver d(m, seg);
  d.writeLoadImage();
  // The load image must be in the block before the driver is installed from it.
  require(driver::installResident(m, seg, kind == machine::MouseKind::Serial ? driver::Kind::Serial : driver::Kind::Bus),
          "rig: the driver did not install");
}

machine::Regs DriverRig::call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di,
                              uint16_t es) {
  machine::Regs& r = m.cpu.regs;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.si = si;
  r.di = di;
  r.es = es;
  m.cpu.interrupt(0x33);
  return m.cpu.regs;
}

void DriverRig::wait(int ms) {
  // Time is spent in steps of 1000, one per millisecond.
  for (int i = 0; i < ms; ++i) m.spend(1000);
}

}  // namespace tx::fuzz

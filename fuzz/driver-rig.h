#pragma once
#include <cstdint>

#include "driver/driver.h"
#include "driver/installer.h"
#include "driver/layout.h"
#include "machine/machine.h"

namespace tx::fuzz {

// A machine with the pointer driver resident in a memory block of its own, as its
// installer leaves it.
struct DriverRig {
  explicit DriverRig(machine::MouseKind kind);

  machine::Machine m;
  uint16_t seg = 0;

  // INT 33h with these registers, as a program issues it; the registers after it.
  machine::Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
                     uint16_t di = 0, uint16_t es = 0);
  driver::Driver drv() { return driver::Driver(m, seg); }
  // Lets machine time pass in steps of a millisecond, as a polling program does.
  void wait(int ms);
};

}  // namespace tx::fuzz

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "driver/driver.h"
#include "driver/installer.h"
#include "machine/machine.h"

namespace tx::driver::testing {

using machine::MachineConfig;
using machine::MouseKind;

inline MachineConfig configWith(MouseKind kind) {
  MachineConfig c;
  c.mouse = kind;
  return c;
}

// A machine with a resident driver installed in a DOS memory block of its own, as the
// installer leaves it, without going through the command interpreter.
struct DriverFixture {
  explicit DriverFixture(MouseKind kind = MouseKind::Bus) : m(configWith(kind)) {
    auto block = m.dos.allocate(layout::kResidentBytes / 16);
    EXPECT_TRUE(block.ok());
    seg = block.value;
    Driver d(m, seg);
    d.writeLoadImage();
    EXPECT_TRUE(installResident(m, seg, kind == MouseKind::Serial ? Kind::Serial : Kind::Bus));
  }

  // INT 33h as a program issues it; returns the registers after it.
  Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0, uint16_t di = 0,
            uint16_t es = 0) {
    Regs& r = m.cpu.regs;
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

  Driver drv() { return Driver(m, seg); }

  // Lets machine time pass in small steps, as a polling program does.
  void wait(int ms) {
    for (int i = 0; i < ms; ++i) m.spend(1000);
  }

  // One bus sample of (x, y): the counts go in the feed and are taken at the next
  // processed interrupt.
  void busSample(int x, int y) {
    m.mouseFeed.move(x, y);
    for (int i = 0; i < 40 && !m.mouseFeed.drained(); ++i) m.spend(1000);
    // The latch has taken the counts; the same interrupt processed them.
    EXPECT_TRUE(m.mouseFeed.drained());
  }

  int16_t posX() { return int16_t(call(3).cx); }
  int16_t posY() { return int16_t(call(3).dx); }

  machine::Machine m;
  uint16_t seg = 0;
};

// A far routine bound for a test: records every call's registers.
struct RecordingHandler {
  explicit RecordingHandler(machine::Machine& m, std::function<void(machine::Machine&)> also = nullptr)
      : at(m.cpu.bind([this, also](machine::Machine& mm) {
          calls.push_back(mm.cpu.regs);
          if (also) also(mm);
        }, "test handler")) {}
  machine::FarPtr at;
  std::vector<Regs> calls;
};

}  // namespace tx::driver::testing

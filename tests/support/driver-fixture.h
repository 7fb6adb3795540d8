#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "driver/driver.h"
#include "driver/installer.h"
#include "machine/machine.h"
#include "support/rigs.h"

namespace tx::driver::testing {

using machine::MachineConfig;
using machine::MouseKind;

inline MachineConfig configWith(MouseKind kind) {
  MachineConfig c;
  c.mouse = kind;
  return c;
}

// A machine with a resident driver installed in a DOS memory block of its own, as the
// installer leaves it, and the samples a test feeds it.
struct DriverFixture : testsupport::DriverRig {
  using DriverRig::DriverRig;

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

#pragma once
// A mouse driver on INT 33h for tests of the game: it answers the functions the game
// uses and records every call, with buttons and a pointer the test moves.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace tx::testsupport {

struct FakeMouse {
  struct Call {
    uint16_t ax, bx, cx, dx;
  };
  int x = 320, y = 200, buttons = 0;
  int xmin = 0, xmax = 639, ymin = 0, ymax = 399;
  int level = -1;  // the driver's show count: -1 hidden (after reset), 0 shown
  uint16_t buttonCount = 2;
  // A held button is let go after it has been reported this many more times (a click).
  int holdReads = 0;
  // Pixels the pointer moves right at each report while a button is held.
  int driftWhileHeld = 0;
  // Whether a held button is let go by itself (after holdReads reports).
  bool releases = true;
  std::vector<Call> calls;

  void click(int b, int reads = 2) { buttons = b, holdReads = reads; }

  void install(machine::Machine& m) {
    auto at = m.cpu.bind([this](machine::Machine& mm) { handle(mm.cpu.regs); }, "test INT 33h");
    m.memory.writeFar(0x33 * 4, at);
  }
  int count(uint16_t function) const {
    int n = 0;
    for (const auto& c : calls) n += c.ax == function;
    return n;
  }
  std::vector<Call> callsOf(uint16_t function) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.ax == function) out.push_back(c);
    return out;
  }
  bool shown() const { return level >= 0; }
  void handle(machine::Regs& r) {
    calls.push_back({r.ax, r.bx, r.cx, r.dx});
    switch (r.ax) {
      case 0:
        r.ax = 0xFFFF;
        r.bx = buttonCount;
        level = -1;
        break;
      case 1:
        if (level < 0) ++level;
        break;
      case 2:
        --level;
        break;
      case 3:
        r.bx = uint16_t(buttons);
        r.cx = uint16_t(x);
        r.dx = uint16_t(y);
        if (buttons) x = std::clamp(x + driftWhileHeld, xmin, xmax);
        if (releases && buttons && --holdReads < 0) buttons = 0;
        break;
      case 4:
        x = std::clamp<int>(int16_t(r.cx), xmin, xmax);
        y = std::clamp<int>(int16_t(r.dx), ymin, ymax);
        break;
      case 7:
        xmin = int16_t(r.cx), xmax = int16_t(r.dx);
        x = std::clamp(x, xmin, xmax);
        break;
      case 8:
        ymin = int16_t(r.cx), ymax = int16_t(r.dx);
        y = std::clamp(y, ymin, ymax);
        break;
      default:
        break;
    }
  }
};

}  // namespace tx::testsupport

/*
 * Loads and reads back 16-bit counts a byte at a time: the control word sets a counter's byte
 * access and restarts its separate write and read flip-flops, which later data accesses step.
 */
#include "machine/devices/interval-timer.h"

namespace tx::machine {

void IntervalTimer::writeControl(uint8_t v) {
  int sel = v >> 6;
  if (sel == 3) return;  // no read-back command on the 8253
  Counter& c = counters_[sel];
  uint8_t access = (v >> 4) & 3;
  if (access == 0) {  // counter latch command
    c.latched = true;
    c.latch = c.count;
    c.readHighNext = false;
    return;
  }
  c.access = access;
  c.mode = (v >> 1) & 7;
  c.highNext = false;
  c.readHighNext = false;
  c.latched = false;
}

void IntervalTimer::writeCounter(int i, uint8_t v) {
  Counter& c = counters_[i];
  switch (c.access) {
    case 1:
      c.count = v;
      break;
    case 2:
      c.count = uint16_t(v << 8);
      break;
    default:
      // Each half takes effect at once: over 1234h, writing 78h gives 1278h until 56h makes it
      // 5678h.
      if (!c.highNext)
        c.count = uint16_t((c.count & 0xFF00) | v);
      else
        c.count = uint16_t((c.count & 0x00FF) | (v << 8));
      c.highNext = !c.highNext;
  }
}

uint8_t IntervalTimer::readCounter(int i) {
  Counter& c = counters_[i];
  uint16_t value = c.latched ? c.latch : c.count;
  bool high = c.access == 2 || (c.access == 3 && c.readHighNext);
  if (c.access == 3) c.readHighNext = !c.readHighNext;
  // Tested after the toggle, so a two-byte latch lasts until its high byte is read.
  if (c.access != 3 || !c.readHighNext) c.latched = false;
  return high ? uint8_t(value >> 8) : uint8_t(value);
}

}  // namespace tx::machine

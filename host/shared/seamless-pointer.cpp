/*
 * Brings the guest driver's pointer to a target by feeding motion counts and learning the pixels
 * per count of each axis. setTarget() and follow() take the new place, and steer(), run at polls,
 * measures what the last counts did before it feeds more. While pending_ is set, from_ holds where
 * the unmeasured counts began. pointerSet() ends that cycle when a program places the pointer.
 */
#include "host/shared/seamless-pointer.h"

#include <algorithm>
#include <cmath>

#include "machine/machine.h"

namespace tx::host {

bool mouseDriverPresent(const machine::Machine& m) {
  machine::FarPtr v = m.memory.readFar(0x33 * 4);
  return !(v == machine::Cpu::kDummyIret) && m.cpu.isBound(v);
}

std::optional<ScreenPoint> mouseDriverPosition(machine::Machine& m) {
  if (!mouseDriverPresent(m)) return std::nullopt;
  const machine::Regs saved = m.cpu.regs;
  m.cpu.regs.ax = 0x0003;
  m.cpu.interrupt(0x33);
  ScreenPoint p{int16_t(m.cpu.regs.cx), int16_t(m.cpu.regs.dx)};
  m.cpu.regs = saved;
  return p;
}

void SeamlessPointer::setTarget(ScreenPoint p) {
  // A repeated target must not clear a stall, or a pointer held at its edge would be pushed again.
  if (p == target_) return;
  target_ = p;
  settled_ = false;
  x_.stalled = y_.stalled = false;
  x_.misses = y_.misses = 0;
}

void SeamlessPointer::follow(machine::Machine& m, ScreenPoint p) {
  const ScreenPoint was = target_;
  setTarget(p);
  if (!known_) return;  // nothing seen of the driver yet: steer() asks first
  // With counts on their way, the move is what is added to them; otherwise it runs
  // from where the driver's pointer was seen.
  const ScreenPoint from = pending_ ? was : *known_;
  const int32_t cx = countsFor(x_, p.x - from.x), cy = countsFor(y_, p.y - from.y);
  if (cx == 0 && cy == 0) return;
  // Later moves add to fed but keep the first from_, so measure() sets the whole distance against
  // all the counts.
  if (!pending_) from_ = *known_;
  m.mouseFeed.move(cx, cy);
  x_.fed += cx;
  y_.fed += cy;
  fedAtUs_ = m.clock.now();
  pending_ = true;
  settled_ = false;
}

bool SeamlessPointer::repeatsHold(ScreenPoint p, uint64_t nowUs) const {
  return everSet_ && p == setPoint_ && nowUs - setAtUs_ < kHoldUs;
}

bool SeamlessPointer::held(uint64_t nowUs) const { return repeatedSet_ && nowUs - setAtUs_ < kHoldUs; }

void SeamlessPointer::pointerSet(machine::Machine& m, ScreenPoint p) {
  const uint64_t now = m.clock.now();
  // Must come before setPoint_ and setAtUs_ change, as it compares with the previous set.
  repeatedSet_ = repeatsHold(p, now);
  everSet_ = true;
  setPoint_ = p;
  setAtUs_ = now;
  known_ = p;
  target_ = p;
  m.mouseFeed.dx = m.mouseFeed.dy = 0;
  pending_ = false;
  settled_ = true;
  x_.stalled = y_.stalled = false;
  x_.misses = y_.misses = 0;
  x_.fed = y_.fed = 0;
}

void SeamlessPointer::measure(Axis& a, int moved) {
  if (a.fed == 0) return;
  if (moved == 0) {
    // Held at the edge of its range (or not moving at all): stop pushing until the
    // host pointer moves.
    a.stalled = ++a.misses >= kMissesToStall;
  } else {
    a.misses = 0;
    // 8 counts that moved 4 pixels give a gain of 0.5. Under 4 counts, or on a move the wrong way,
    // the old gain stays.
    if ((moved > 0) == (a.fed > 0) && std::abs(a.fed) >= 4) a.gain = std::clamp(double(moved) / a.fed, 1.0 / 16, 16.0);
  }
  a.fed = 0;
}

int32_t SeamlessPointer::countsFor(Axis& a, int error) const {
  if (error == 0 || a.stalled) return 0;
  auto c = int32_t(std::lround(error / a.gain));
  // At 4 pixels per count an error of 1 rounds to 0; one count still goes, so 0 means no error or
  // a stall.
  if (c == 0) c = error > 0 ? 1 : -1;
  return c;
}

void SeamlessPointer::steer(machine::Machine& m) {
  const uint64_t now = m.clock.now();
  if (pending_) {
    if (!m.mouseFeed.drained() || now - fedAtUs_ < kSettleUs) return;
  } else if (asked_ && now - askedAtUs_ < kQueryUs) {
    return;
  }
  // Noted before the query, so an absent driver is also looked for no more often than kQueryUs
  // while nothing is pending.
  asked_ = true;
  askedAtUs_ = now;
  auto pos = mouseDriverPosition(m);
  if (!pos) return;
  known_ = *pos;
  if (pending_) {
    measure(x_, pos->x - from_.x);
    measure(y_, pos->y - from_.y);
    pending_ = false;
  }
  int32_t cx = countsFor(x_, target_.x - pos->x);
  int32_t cy = countsFor(y_, target_.y - pos->y);
  settled_ = cx == 0 && cy == 0;
  if (settled_) return;
  m.mouseFeed.move(cx, cy);
  x_.fed = cx;
  y_.fed = cy;
  from_ = *pos;
  fedAtUs_ = m.clock.now();
  pending_ = true;
}

}  // namespace tx::host

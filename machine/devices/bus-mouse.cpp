#include "machine/devices/bus-mouse.h"

namespace tx::machine {

namespace {
// Our counters saturate at a signed byte; what does not fit stays for the next latch.
constexpr int32_t kCountLimit = 127;
}  // namespace

BusMouse::BusMouse(Clock& clock, uint64_t ticksPerSecond, MouseFeed& mouse)
    : clock_(clock), ticksPerSecond_(ticksPerSecond), mouse_(mouse) {
  scheduleTick();
}

BusMouse::~BusMouse() { clock_.cancel(event_); }

uint8_t BusMouse::read(unsigned reg) {
  if (reg == kPortA) return readA();
  if (reg == kPortC) return readC();
  return 0xFF;  // port B reads all ones; the control word cannot be read
}

void BusMouse::write(unsigned reg, uint8_t v) {
  if (reg == kPortC) writeC(v);
  if (reg == kControl) writeControl(v);
}

uint8_t BusMouse::readA() {
  int8_t x = latchX_, y = latchY_;
  if (!(portC_ & kHold)) {
    // Not held: the live counters show through.
    int32_t lx = mouse_.dx, ly = mouse_.dy;
    x = int8_t(lx > kCountLimit ? kCountLimit : lx < -kCountLimit ? -kCountLimit : lx);
    y = int8_t(ly > kCountLimit ? kCountLimit : ly < -kCountLimit ? -kCountLimit : ly);
  }
  uint8_t value = uint8_t(portC_ & kSelectY ? y : x);
  uint8_t nibble = uint8_t(portC_ & kSelectHigh ? value >> 4 : value & 0x0F);
  uint8_t buttons = 0x40;  // no middle button: reads released
  if (!mouse_.left) buttons |= 0x80;
  if (!mouse_.right) buttons |= 0x20;
  mouse_.reportedLeft = mouse_.left;
  mouse_.reportedRight = mouse_.right;
  return uint8_t(buttons | nibble);
}

void BusMouse::writeC(uint8_t v) {
  bool latch = (v & kHold) && !(portC_ & kHold);
  portC_ = v;
  if (latch) {
    int32_t x, y;
    mouse_.take(kCountLimit, x, y);
    latchX_ = int8_t(x);
    latchY_ = int8_t(y);
  }
}

void BusMouse::writeControl(uint8_t v) {
  if (v & 0x80) {
    // A mode word clears the output latches.
    mode_ = v;
    writeC(0x00);
    return;
  }
  uint8_t bit = uint8_t(1 << ((v >> 1) & 7));
  writeC(v & 1 ? uint8_t(portC_ | bit) : uint8_t(portC_ & ~bit));
}

void BusMouse::scheduleTick() {
  uint64_t next = (tick_ + 1) * 1000000 / ticksPerSecond_;
  event_ = clock_.schedule(next, [this] { onTick(); });
}

void BusMouse::onTick() {
  ++tick_;
  // The timer keeps its phase while the interrupt is off; only the request is held back.
  if (!(portC_ & kIrqOff) && onInterrupt) onInterrupt();
  scheduleTick();
}

}  // namespace tx::machine

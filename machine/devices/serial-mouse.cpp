/*
 * Turns gathered mouse motion and button changes into three-character packets, handing one
 * character per clock tick to the serial port while its line settings match.
 */
#include "machine/devices/serial-mouse.h"

namespace tx::machine {

SerialMouse::SerialMouse(Clock& clock, MouseFeed& mouse, SerialPort& port)
    : clock_(clock), mouse_(mouse), port_(port) {
  scheduleTick();
}

SerialMouse::~SerialMouse() { clock_.cancel(event_); }

std::array<uint8_t, 3> SerialMouse::packet(int8_t x, int8_t y, bool left, bool right) {
  uint8_t ux = uint8_t(x), uy = uint8_t(y);
  return {uint8_t(0x40 | (left ? 0x20 : 0) | (right ? 0x10 : 0) | ((uy >> 6) << 2) | (ux >> 6)),
          uint8_t(ux & 0x3F), uint8_t(uy & 0x3F)};
}

void SerialMouse::scheduleTick() {
  // Worked out from the tick count, so rounding does not add up: ticks 1, 2, 3 give 8333, 16666,
  // 25000.
  uint64_t next = (tick_ + 1) * 1000000 / kCharsPerSecond;
  event_ = clock_.schedule(next, [this] { onTick(); });
}

void SerialMouse::onTick() {
  ++tick_;
  scheduleTick();
  if (!port_.lineIs(kBaud, kDataBits)) {
    // Characters at another rate or length would be garbage: the rest of a packet is lost.
    sent_ = 3;
    return;
  }
  if (sent_ >= 3) {
    MouseFeed& feed = mouse_;
    if (feed.drained() && feed.left == left_ && feed.right == right_) return;
    int32_t x, y;
    // A limit of 127 keeps each count within int8_t; the rest waits for the next packet.
    feed.take(127, x, y);
    left_ = feed.left;
    right_ = feed.right;
    packet_ = packet(int8_t(x), int8_t(y), left_, right_);
    sent_ = 0;
  }
  port_.receive(packet_[sent_++]);
  // The buttons count as reported only once the third character is handed over.
  if (sent_ == 3) {
    mouse_.reportedLeft = left_;
    mouse_.reportedRight = right_;
  }
}

}  // namespace tx::machine

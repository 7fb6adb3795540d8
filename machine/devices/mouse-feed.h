#pragma once
#include <cstdint>

namespace tx::machine {

// What the host's mouse has done and the attached mouse device has not yet reported:
// motion counts gathered (+X right, +Y down) and the buttons held. The bus mouse
// interface and the serial mouse take counts from here as their hardware would.
struct MouseFeed {
  int32_t dx = 0;
  int32_t dy = 0;
  bool left = false;
  bool right = false;
  // The buttons as the mouse last told the machine (the bus interface's port A read, a
  // serial packet sent whole): while they differ from those held, a change is on its
  // way, however long the mouse's sampling or its line takes.
  bool reportedLeft = false;
  bool reportedRight = false;

  void move(int32_t mx, int32_t my) {
    dx += mx;
    dy += my;
  }
  // Takes at most `limit` counts of each axis (towards zero), giving what was taken.
  void take(int32_t limit, int32_t& outX, int32_t& outY) {
    outX = dx > limit ? limit : (dx < -limit ? -limit : dx);
    outY = dy > limit ? limit : (dy < -limit ? -limit : dy);
    dx -= outX;
    dy -= outY;
  }
  bool drained() const { return dx == 0 && dy == 0; }
  bool buttonsReported() const { return reportedLeft == left && reportedRight == right; }
};

// The mouse the configuration plugs in: into the bus mouse interface, or into the
// RS-232C port.
enum class MouseKind { None, Bus, Serial };

}  // namespace tx::machine

#pragma once
#include <cstdint>
#include <set>
#include <string_view>

#include "host/shared/button-hold.h"
#include "host/shared/options.h"
#include "host/shared/typed-keys.h"

namespace tx::machine {
class Keyboard;
class Machine;
}  // namespace tx::machine

namespace tx::host {

// Whether the machine has a mouse at all (none: the host's pointer and buttons are not
// the program's).
bool mouseAttached(const machine::Machine* m);
// Whether the host pointer steers the driver's in this mode, while the host holds no
// capture or lock of its own: Auto leaves it to whether a driver is present.
bool seamlessMode(MouseMode mode, const machine::Machine& m);

// Text an input method composed, typed into the key buffer character by character, so
// one with no Shift-JIS form is left out, not typed as "?".
void typeComposed(machine::Keyboard& kb, std::string_view utf8);

// What a host (the window, the page) holds down on the machine: keys, the two mouse
// buttons on their way to the device, and character keys waiting for the text they type.
// Each host translates its own events into these.
class HeldInput {
 public:
  // A host key went down or repeated, at PC-98 key `scan`. Modifiers do not repeat on the
  // PC-98; other keys repeat as the host repeats them. A character key (TypedKeys) that
  // `asCharacter` allows waits for the text it types, and true says so; any other goes
  // down on the keyboard at once.
  bool keyDown(machine::Keyboard& kb, uint8_t scan, bool repeat, bool asCharacter);
  // A host key went up: the PC-98 key goes up if the host held it, unless something else
  // of the host (a gamepad) still holds it down.
  void keyUp(machine::Keyboard& kb, uint8_t scan, bool heldElsewhere = false);
  bool holds(uint8_t scan) const { return keys_.count(scan) != 0; }
  TypedKeys& typed() { return typed_; }

  // A host mouse button (left or right) went down or up at machine time nowUs.
  void button(bool left, bool down, uint64_t nowUs);
  bool anyButtonDown() const { return left_.down() || right_.down(); }
  // Hands the held buttons to the mouse device as their holds allow; `ready` when the
  // driver's pointer is where the host pointer is. Whether it changed what the device
  // sees.
  bool feedButtons(machine::Machine& m, bool ready);
  // A change of a host button still waits for its hold.
  bool buttonsWaiting() const { return left_.waiting() || right_.waiting(); }

  // The buttons up at once (a capture ended); the device's too, given a machine.
  void releaseButtons(machine::Machine* m);
  // Keys and buttons up at once (focus lost, the page hidden).
  void releaseAll(machine::Machine& m);

 private:
  std::set<uint8_t> keys_;  // PC-98 keys the host holds down
  ButtonHold left_, right_;
  TypedKeys typed_;
};

}  // namespace tx::host

#pragma once
#include <cstdint>

namespace tx::machine {

class Display;
class Machine;

namespace video {

// What time changes on the text layer: blinking cells and the BIOS cursor.
struct TextPhase {
  bool blinkHidden = false;
  int cursorCell = -1;  // -1: no cursor shown now
  uint8_t cursorFirst = 0, cursorLast = 0;
};
TextPhase textPhase(const Display& d, uint64_t nowUs);

// Composes the screen lines y with want[y] set (every line when want is null) into out,
// a 640 x 400 frame.
void composeLines(const Machine& m, const TextPhase& phase, const bool* want, uint32_t* out);

}  // namespace video
}  // namespace tx::machine

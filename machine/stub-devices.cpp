// Placeholder so the skeleton links; replaced by the real implementation.
#include "machine/machine.h"

namespace tx::machine {
Keyboard::Keyboard(Machine& m) : m_(m) {}
void Keyboard::reset() {}
void Keyboard::keyDown(uint8_t) {}
void Keyboard::keyUp(uint8_t) {}
void Keyboard::typeByte(uint8_t, uint8_t) {}
// hasKey, peekKey and takeKey agree that no key waits, so code that checks before taking sees one
// consistent answer, and a loop that waits for a key through them never ends.
bool Keyboard::hasKey() const { return false; }
std::optional<uint16_t> Keyboard::peekKey() const { return {}; }
std::optional<uint16_t> Keyboard::takeKey() { return {}; }
void Keyboard::flush() {}
// Zero, like the false from isDown, means nothing held, whatever keyDown was given.
uint8_t Keyboard::groupState(uint8_t) const { return 0; }
uint8_t Keyboard::shiftState() const { return 0; }
bool Keyboard::isDown(uint8_t) const { return false; }

Beeper::Beeper(Machine& m) : m_(m) {}
Display::Display() {}
void Display::attach(IoBus&) {}
void Display::reset() {}
TextScreen::TextScreen(Machine& m) : m_(m) {}
Bios::Bios(Machine& m) : m_(m) {}
void Bios::install() {}
}  // namespace tx::machine

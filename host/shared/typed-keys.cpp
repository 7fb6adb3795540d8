#include "host/shared/typed-keys.h"

#include "host/shared/key-names.h"
#include "machine/devices/keyboard.h"

namespace tx::host {

bool TypedKeys::typesCharacter(uint8_t scan) {
  return (scan >= 0x01 && scan <= 0x0D) || (scan >= 0x10 && scan <= 0x1B) || (scan >= 0x1D && scan <= 0x33);
}

void TypedKeys::press(uint8_t placeScan) { waiting_.push_back(placeScan); }

bool TypedKeys::text(machine::Keyboard& kb, std::string_view utf8) {
  if (waiting_.empty() || utf8.size() != 1 || utf8[0] < 0x20 || utf8[0] > 0x7E) return false;
  const uint8_t place = waiting_.front();
  waiting_.pop_front();
  const char c = utf8[0];
  auto stroke = keyForChar(c);
  if (!stroke) {
    kb.keyDown(place);
    return true;
  }
  if (stroke->scan == place) {
    // The PC-98 key at this place types c too, if its SHIFT (for letters, SHIFT against
    // CAPS) is as c needs: then it goes in as a plain key press.
    const uint8_t state = kb.shiftState();
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool shifted = letter ? bool(state & 0x01) != bool(state & 0x02) : bool(state & 0x01);
    if (shifted == stroke->shift) {
      kb.keyDown(place);
      return true;
    }
  }
  kb.typeByte(uint8_t(c), stroke->scan);
  return true;
}

void TypedKeys::flush(machine::Keyboard& kb) {
  for (uint8_t scan : waiting_) kb.keyDown(scan);
  waiting_.clear();
}

}  // namespace tx::host

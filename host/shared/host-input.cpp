/*
 * Carries host keys, mouse buttons and composed text to the machine's keyboard and mouse device.
 * Keys act as their events come, while button changes queue in a ButtonHold each and reach the
 * device only through feedButtons, which has to be called repeatedly for a waiting change to get
 * out.
 */
#include "host/shared/host-input.h"

#include <string>
#include <utility>

#include "host/shared/seamless-pointer.h"
#include "machine/charset/charset.h"
#include "machine/machine.h"

namespace tx::host {

bool mouseAttached(const machine::Machine* m) { return m && m->config().mouse != machine::MouseKind::None; }

bool seamlessMode(MouseMode mode, const machine::Machine& m) {
  switch (mode) {
    case MouseMode::Seamless: return true;
    case MouseMode::Capture: return false;
    case MouseMode::Auto: return mouseDriverPresent(m);
  }
  return false;
}

void typeComposed(machine::Keyboard& kb, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so n grows to one whole character: 3
    // for a kana.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    bool ok = false;
    const std::string sjis = machine::utf8ToSjis(text.substr(i, n), &ok);
    i += n;
    if (!ok) continue;
    for (char b : sjis) kb.typeByte(static_cast<uint8_t>(b));
  }
}

bool HeldInput::keyDown(machine::Keyboard& kb, uint8_t scan, bool repeat, bool asCharacter) {
  const bool modifier = scan >= machine::scan::kShift;
  if (repeat && modifier) return false;
  // Noted even when the key only waits for its text, so that holds(), keyUp and releaseAll know of
  // it.
  keys_.insert(scan);
  if (asCharacter && TypedKeys::typesCharacter(scan)) {
    typed_.press(scan);
    return true;
  }
  kb.keyDown(scan);
  return false;
}

void HeldInput::keyUp(machine::Keyboard& kb, uint8_t scan, bool heldElsewhere) {
  // erase gives 0 for a key the host did not hold, so a stray release goes no further.
  if (keys_.erase(scan) && !heldElsewhere) kb.keyUp(scan);
}

void HeldInput::button(bool left, bool down, uint64_t nowUs) { (left ? left_ : right_).change(down, nowUs); }

bool HeldInput::feedButtons(machine::Machine& m, bool ready) {
  const uint64_t now = m.clock.now();
  bool changed = false;
  for (auto [hold, fed] : {std::pair{&left_, &m.mouseFeed.left}, std::pair{&right_, &m.mouseFeed.right}}) {
    const bool before = hold->down();
    // A change just shown starts a new hold, so update lets through at most one per call and
    // comparing before with after misses none.
    if (hold->update(now, ready) == before) continue;
    *fed = hold->down();
    changed = true;
  }
  return changed;
}

void HeldInput::releaseButtons(machine::Machine* m) {
  left_.reset();
  right_.reset();
  if (m) m->mouseFeed.left = m->mouseFeed.right = false;
}

void HeldInput::releaseAll(machine::Machine& m) {
  for (uint8_t k : keys_) m.keyboard.keyUp(k);
  keys_.clear();
  typed_.clear();
  releaseButtons(&m);
}

}  // namespace tx::host

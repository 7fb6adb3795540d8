/*
 * Turns SDL controller events into PC-98 key changes. handle() maps a button or stick event to a
 * key and passes it through hold(), which keeps a list of the sources holding each key and reports
 * a change just when the first takes hold or the last lets go. Arrows that go down also get a due
 * time, which repeats() reads and moves on, so both calls need nowUs from the same clock.
 */
#include "host/window/sdl-gamepad.h"

#include <algorithm>

#include "machine/devices/keyboard.h"

namespace tx::host {

namespace scan = machine::scan;

namespace {
// Controls of a pad beyond its buttons, as sources of a key.
constexpr int kStickX = 1000, kStickY = 1001;
}  // namespace

std::optional<uint8_t> Gamepads::keyFor(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return scan::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return scan::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return scan::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return scan::kRight;
    case SDL_CONTROLLER_BUTTON_A: return scan::kReturn;
    case SDL_CONTROLLER_BUTTON_B: return scan::kEsc;
    case SDL_CONTROLLER_BUTTON_Y: return scan::kHelp;
    case SDL_CONTROLLER_BUTTON_START: return uint8_t(scan::kF1);
    case SDL_CONTROLLER_BUTTON_BACK: return uint8_t(scan::kF1 + 3);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return scan::kRollUp;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return scan::kRollDown;
    default: return std::nullopt;
  }
}

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool Gamepads::repeating(uint8_t key) {
  return key == scan::kUp || key == scan::kDown || key == scan::kLeft || key == scan::kRight;
}

// A call that changes nothing for this source returns early, so a stream of stick events makes one
// press, and a button's release after releaseAll() gives no second key-up.
void Gamepads::hold(uint8_t key, Source s, bool on, std::vector<KeyChange>& out) {
  auto& who = holders_[key];
  auto it = std::find(who.begin(), who.end(), s);
  if (on == (it != who.end())) return;
  if (on) {
    who.push_back(s);
    // A further holder neither presses the key again nor restarts its repeat delay.
    if (who.size() > 1) return;
    out.push_back({key, true});
    if (repeating(key)) nextRepeatUs_[key] = nowUs_ + kRepeatDelayUs;
  } else {
    who.erase(it);
    if (!who.empty()) return;
    out.push_back({key, false});
    nextRepeatUs_.erase(key);
  }
}

std::vector<uint8_t> Gamepads::repeats(uint64_t nowUs) {
  std::vector<uint8_t> out;
  for (auto& [key, next] : nextRepeatUs_) {
    if (nowUs < next) continue;
    // Due at 500000 and asked at 510000, the next is 550000; asked only at 900000, it is 925000.
    out.push_back(key);
    // A host that fell behind gets one repeat, not a burst.
    next = std::max(next + kRepeatEveryUs, nowUs + kRepeatEveryUs / 2);
  }
  return out;
}

void Gamepads::dropPad(SDL_JoystickID id, std::vector<KeyChange>& out) {
  for (auto& [key, who] : holders_) {
    // hold() erases from the list being walked, so this pad's sources are copied out first.
    std::vector<Source> mine;
    for (const auto& s : who)
      if (s.first == id) mine.push_back(s);
    for (const auto& s : mine) hold(key, s, false, out);
  }
}

std::vector<Gamepads::KeyChange> Gamepads::handle(const SDL_Event& e, uint64_t nowUs) {
  nowUs_ = nowUs;
  std::vector<KeyChange> out;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is the device index; every later event names the instance id.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) break;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      // SDL counts opens of one controller, so a pad already known gives back the extra one.
      if (pads_.count(id)) SDL_GameControllerClose(pad);
      else pads_[id] = pad;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) break;
      // Keys are let go of before the pad is forgotten: later events from an unknown id are
      // ignored, and its keys would stay down.
      dropPad(it->first, out);
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(e.cbutton.which)) break;
      auto key = keyFor(SDL_GameControllerButton(e.cbutton.button));
      if (key) hold(*key, {e.cbutton.which, e.cbutton.button}, e.type == SDL_CONTROLLERBUTTONDOWN, out);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (!pads_.count(e.caxis.which)) break;
      const int v = e.caxis.value;
      uint8_t minus, plus;
      int control;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) minus = scan::kLeft, plus = scan::kRight, control = kStickX;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) minus = scan::kUp, plus = scan::kDown, control = kStickY;
      else break;
      const Source s{e.caxis.which, control};
      auto held = [&](uint8_t key) {
        const auto& who = holders_[key];
        return std::find(who.begin(), who.end(), s) != who.end();
      };
      // Between the two thresholds the stick keeps what it had, so a hand near the
      // edge does not make the key chatter.
      const bool minusOn = v <= -kPress || (held(minus) && v < -kRelease);
      // From rest, 10000 presses nothing; after 16000 it keeps the key, until 8000 lets go.
      const bool plusOn = v >= kPress || (held(plus) && v > kRelease);
      hold(minus, s, minusOn, out);
      hold(plus, s, plusOn, out);
      break;
    }
    default:
      break;
  }
  return out;
}

// Pads stay open. A button still held must be pressed anew to count, while a stick still past
// kPress presses again at its next motion event.
std::vector<Gamepads::KeyChange> Gamepads::releaseAll() {
  std::vector<KeyChange> out;
  for (auto& [key, who] : holders_) {
    if (who.empty()) continue;
    who.clear();
    out.push_back({key, false});
  }
  nextRepeatUs_.clear();
  return out;
}

}  // namespace tx::host

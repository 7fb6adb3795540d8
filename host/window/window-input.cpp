// The window's host input: SDL's events as PC-98 keys, the mouse, gamepads and the
// window's own changes.
#include <algorithm>
#include <string_view>

#include "host/runner/script-player.h"
#include "host/window/sdl-keys.h"
#include "host/window/window-host.h"
#include "machine/machine.h"

namespace tx::host {

// Seamless, the driver's arrow stands for the host pointer; while a program holds its
// pointer (hidden, as the game's MOVE mode does) the host pointer goes its own way and
// shows itself.
void WindowHost::showHostCursor(bool show) {
  if (show != hostCursorHidden_) return;
  hostCursorHidden_ = !show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowHost::isInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return true;
    default:
      return false;
  }
}

bool WindowHost::pumpEvents() {
  pumpedAtUs_ = hostUs();
  SDL_Event e;
  bool input = false;
  while (SDL_PollEvent(&e)) {
    input = input || isInput(e);
    handle(e);
  }
  if (m_) input_.typed().flush(m_->keyboard);
  if (m_)
    for (uint8_t k : gamepads_.repeats(hostUs())) m_->keyboard.keyDown(k);
  checkQuit();
  return input;
}

void WindowHost::handle(const SDL_Event& e) {
  x11Watch_.onEvent(e);
  switch (e.type) {
    case SDL_QUIT:
      throw machine::PowerOff{0};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      onKey(e.key);
      break;
    case SDL_TEXTINPUT:
      onText(e.text);
      break;
    case SDL_MOUSEMOTION:
      onMotion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      onButton(e.button);
      break;
    case SDL_WINDOWEVENT:
      onWindow(e.window);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      onGamepadKeys(gamepads_.handle(e, hostUs()));
      break;
    default:
      break;
  }
}

void WindowHost::onKey(const SDL_KeyboardEvent& e) {
  machine::Machine& m = *m_;
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Scancode sc = e.keysym.scancode;
  const Uint16 mod = e.keysym.mod;
  if (down && onHotkey(e)) return;
  if (down) keyAnswer_ = true;
  const auto mapped = mappedKey(sc);
  const auto key = mapped ? mapped : pc98KeyFor(sc);
  if (!key) return;
  // A character key waits for the text it types (in this same batch of events); one the
  // player put on another key is that key, whatever the host types with it.
  if (down) input_.keyDown(m.keyboard, *key, e.repeat, !mapped && !(mod & (KMOD_CTRL | KMOD_LALT)));
  else input_.keyUp(m.keyboard, *key, padHeld_.count(*key) != 0);
}

std::optional<uint8_t> WindowHost::mappedKey(SDL_Scancode sc) const {
  for (const auto& k : settings_.keys)
    if (k.host == int(sc)) return k.pc98;
  return std::nullopt;
}

void WindowHost::onGamepadKeys(const std::vector<Gamepads::KeyChange>& changes) {
  if (!m_) return;
  for (const auto& c : changes) {
    if (c.down) {
      padHeld_.insert(c.scan);
      m_->keyboard.keyDown(c.scan);
    } else if (padHeld_.erase(c.scan) && !input_.holds(c.scan)) {
      // Still held on the keyboard: the key stays down.
      m_->keyboard.keyUp(c.scan);
    }
  }
}

void WindowHost::onText(const SDL_TextInputEvent& e) {
  std::string_view text(e.text);
  if (input_.typed().text(m_->keyboard, text)) return;
  // Other ASCII arrives through the key matrix; only what an input method composes
  // comes here.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  typeComposed(m_->keyboard, text);
}

void WindowHost::onMotion(const SDL_MouseMotionEvent& e) {
  if (!mouseAttached()) return;
  if (captured_) {
    m_->mouseFeed.move(e.xrel, e.yrel);
  } else if (seamless() && insideWindow(e.x, e.y)) {
    // Over the letterbox border the pointer is held at the screen's edge; once the host
    // pointer has left the window (the motion that tells so lies outside it), the
    // driver's pointer stays where it was last seen.
    pointer_.follow(*m_, {std::clamp(e.x, 0, kW - 1), std::clamp(e.y, 0, kH - 1)});
  }
}

// Ctrl+F10: a captured pointer is let go; a seamless one is no longer moved by the
// host until it comes back into the window.
void WindowHost::releasePointer() {
  if (captured_) {
    setCaptured(false);
    return;
  }
  if (!seamless()) return;
  warpsOff_ = true;
  showNote("pointer released");
}

bool WindowHost::insideWindow(int x, int y) const {
  int wx = 0, wy = 0, w = 0, h = 0;
  SDL_RenderLogicalToWindow(renderer_, float(x), float(y), &wx, &wy);
  SDL_GetWindowSize(window_, &w, &h);
  return wx >= 0 && wy >= 0 && wx < w && wy < h;
}

void WindowHost::onButton(const SDL_MouseButtonEvent& e) {
  if (!mouseAttached()) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  if (down && !captured_ && !seamless()) {
    // The click that captures the pointer is not the program's.
    setCaptured(true);
    return;
  }
  if (down) warpsOff_ = false;
  if (seamless() && insideWindow(e.x, e.y))
    pointer_.setTarget({std::clamp(e.x, 0, kW - 1), std::clamp(e.y, 0, kH - 1)});
  if (e.button == SDL_BUTTON_LEFT || e.button == SDL_BUTTON_RIGHT)
    input_.button(e.button == SDL_BUTTON_LEFT, down, m_->clock.now());
  feedButtons();
}

void WindowHost::feedButtons() {
  // Seamless, a click happens where the host pointer is, once the driver's is there too.
  if (input_.feedButtons(*m_, !seamless() || pointer_.settled())) clicks_.fed(m_->clock.now());
}

void WindowHost::onWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      setCaptured(false);
      releaseInputs();
      break;
    case SDL_WINDOWEVENT_ENTER:
      warpsOff_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A window the player resized keeps the scale that fills it; fullscreen says
      // nothing of the scale to come back to. Back at the size it opened at (smaller
      // than asked on a small display) it has the scale it was asked for.
      if (!fullscreen())
        scale_ = e.data1 == openedW_ && e.data2 == openedH_ ? askedScale_
                                                             : std::clamp(std::min(e.data1 / kW, e.data2 / kH), 1, 16);
      presentIfDue(true);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presentIfDue(true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      throw machine::PowerOff{0};
    default:
      break;
  }
}

void WindowHost::onPointerSet(int x, int y) {
  if (!m_ || !seamless()) return;
  ScreenPoint p{std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1)};
  // A program that holds the pointer sets it on every pass: the host pointer follows
  // the first set and then is the player's, so it can always leave the window.
  const bool hold = pointer_.repeatsHold(p, m_->clock.now());
  pointer_.pointerSet(*m_, p);
  if (hold || warpsOff_) return;
  if (SDL_GetMouseFocus() != window_) return;  // never pull the pointer from elsewhere
  int wx = 0, wy = 0, hx = 0, hy = 0;
  SDL_RenderLogicalToWindow(renderer_, float(p.x) + 0.5f, float(p.y) + 0.5f, &wx, &wy);
  SDL_GetMouseState(&hx, &hy);
  if (hx == wx && hy == wy) return;
  SDL_WarpMouseInWindow(window_, wx, wy);
}

bool WindowHost::mouseAttached() const { return host::mouseAttached(m_); }

bool WindowHost::seamless() const {
  return m_ && !captured_ && !(player_ && player_->drivesMouse()) && seamlessMode(settings_.mouseMode, *m_);
}

void WindowHost::setCaptured(bool on) {
  if (on == captured_) return;
  if (on && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
  if (!on) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = on;
  noteUntilUs_ = 0;
  setTitle(stateTitle());
  input_.releaseButtons(m_);
}

void WindowHost::releaseInputs() {
  if (!m_) return;
  input_.releaseAll(*m_);
  gamepads_.releaseAll();
  for (uint8_t k : padHeld_) m_->keyboard.keyUp(k);
  padHeld_.clear();
}

}  // namespace tx::host

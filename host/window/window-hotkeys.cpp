/*
 * Turns key presses with Alt or Ctrl into the window's own actions. The constructor resolves the
 * hotkeys' key names to scan codes once; onHotkey then looks up each press before onKey gives it
 * to the machine. A name SDL does not know is skipped.
 */
#include "host/window/window-hotkeys.h"

#include "host/runner/screen-file.h"
#include "host/shared/data-dirs.h"
#include "host/window/sdl-hostkeys.h"
#include "host/window/window-host.h"
#include "machine/machine.h"

namespace tx::host {

WindowHotkeys::WindowHotkeys() {
  for (const Hotkey& h : windowHotkeys())
    for (std::string_view key : h.keys)
      if (auto sc = key.empty() ? std::nullopt : hostKeyByName(std::string(key)))
        entries_.push_back({SDL_Scancode(*sc), h.modifier, h.action});
}

std::optional<HotkeyAction> WindowHotkeys::find(SDL_Scancode sc, Uint16 mod) const {
  // Left or right modifier will do and further ones are ignored, so Ctrl+Shift+F8 still matches
  // Ctrl+F8.
  for (const Entry& e : entries_)
    if (e.scancode == sc && (mod & (e.modifier == Hotkey::Modifier::Alt ? KMOD_ALT : KMOD_CTRL))) return e.action;
  return std::nullopt;
}

bool WindowHost::onHotkey(const SDL_KeyboardEvent& e) {
  const auto action = hotkeys_.find(e.keysym.scancode, e.keysym.mod);
  if (!action) return false;
  // A held hotkey acts once; its repeats still count as taken, or onKey would pass them to the
  // machine.
  if (e.repeat) return true;
  switch (*action) {
    case HotkeyAction::Fullscreen:
      toggleFullscreen();
      break;
    case HotkeyAction::Screenshot:
      saveScreenshot();
      break;
    case HotkeyAction::Mute:
      toggleMute();
      break;
    case HotkeyAction::ReleasePointer:
      releasePointer();
      break;
  }
  return true;
}

void WindowHost::toggleMute() {
  muted_ = !muted_;
  if (audio_) audio_->setMuted(muted_);
  // Ends a note still showing, so the new title stands in its place.
  noteUntilUs_ = 0;
  if (muted_) setTitle(stateTitle());
  else showNote("sound on (Ctrl+F8 mutes)");
}

void WindowHost::saveScreenshot() {
  if (!m_) return;
  auto path = newScreenshotPath();
  if (!path) {
    showNote("no folder for screenshots");
    return;
  }
  auto err = writePng(*path, captureFrame(*m_));
  showNote(err.empty() ? "screenshot saved: " + path->string() : err);
}

}  // namespace tx::host

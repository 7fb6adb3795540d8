// What the window shows: the machine's screen as it changes, fullscreen, the title.
#include <algorithm>

#include "host/window/window-host.h"
#include "machine/machine.h"
#include "machine/video-out.h"

namespace tx::host {

namespace {

// Machine time between two looks at whether the screen changed.
constexpr uint64_t kFrameCheckUs = 1'000;
// How long a note (a screenshot saved) stays in the window title.
constexpr uint64_t kNoteUs = 4'000'000;

}  // namespace

void WindowHost::presentIfDue(bool force, bool answer) {
  expireNote();
  // Looked at again once the program has run a little (the compare of what the screen
  // shows is cheap, but a busy loop polls every few microseconds).
  const uint64_t mach = m_ ? m_->clock.now() : 0;
  if (force || mach - checkedMachineUs_ >= kFrameCheckUs || mach < checkedMachineUs_) {
    checkedMachineUs_ = mach;
    if (uploadChanges()) framePending_ = true;
  }
  // A changed frame goes out as soon as it is composed, but not faster than the display
  // refreshes, unless it answers a key or a click: the display shows it at its next
  // refresh rather than one later.
  const uint64_t now = hostUs();
  answer = answer || (responding_ && keyAnswer_) || clicks_.following();
  if (force || (framePending_ && (now >= presentAllowedUs_ || answer))) {
    redraw(force);
    framePending_ = false;
    presentAllowedUs_ = now + framePeriodUs_;
  }
}

bool WindowHost::uploadChanges() {
  if (!m_) return false;
  const auto& bands = composer_.update(*m_, m_->clock.now());
  const auto frame = composer_.frame();
  for (const auto& b : bands) {
    SDL_Rect r{0, b.first, kW, b.count};
    SDL_UpdateTexture(texture_, &r, frame.data() + size_t(b.first) * kW, kW * int(sizeof(uint32_t)));
    shownBands_.push_back(b);
  }
  return !bands.empty();
}

void WindowHost::redraw(bool whole) {
  // The software renderer draws into the window's own surface, which keeps what it
  // shows between frames: only the changed lines need drawing again.
  if (!whole && softwareRenderer_) {
    for (const auto& b : shownBands_) {
      SDL_Rect r{0, b.first, kW, b.count};
      SDL_RenderCopy(renderer_, texture_, &r, &r);
    }
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  }
  shownBands_.clear();
  SDL_RenderPresent(renderer_);
}

void WindowHost::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) keepWindowedPlace();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) restoreWindowedPlace();
  presentIfDue(true);
}

void WindowHost::keepWindowedPlace() {
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

// Without a window manager nothing tells SDL that the window got its old size back, and
// it goes on drawing for the whole screen (the picture offset and cut off): the size
// and place are put back here, which also tells it.
void WindowHost::restoreWindowedPlace() {
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

std::string WindowHost::stateTitle() const {
  std::string t = captured_ ? "mouse captured: Ctrl+F10 releases it" : "";
  if (muted_) t += std::string(t.empty() ? "" : ", ") + "sound off: Ctrl+F8";
  return t;
}

bool WindowHost::fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP); }

std::string WindowHost::title() const {
  const char* t = window_ ? SDL_GetWindowTitle(window_) : nullptr;
  return t ? t : "";
}

void WindowHost::showNote(const std::string& note) {
  setTitle(note);
  noteUntilUs_ = hostUs() + kNoteUs;
}

void WindowHost::expireNote() {
  if (noteUntilUs_ == 0 || hostUs() < noteUntilUs_) return;
  noteUntilUs_ = 0;
  setTitle(stateTitle());
}

void WindowHost::setTitle(const std::string& extra) {
  std::string t = extra.empty() ? std::string(kTitle) : std::string(kTitle) + " - " + extra;
  SDL_SetWindowTitle(window_, t.c_str());
}

}  // namespace tx::host

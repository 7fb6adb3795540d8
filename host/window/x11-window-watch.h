#pragma once
#include <SDL.h>

namespace tx::host {

// Notices when another X client destroys the window outright instead of asking it to
// close (as `xdotool windowclose` does), or kills our connection to the server (xkill).
// SDL's next requests on the window then fail, and Xlib's default answer to a failed
// request or a lost connection ends the process; here either only marks the window
// gone, so the machine powers off as on a normal close. Does nothing unless the window
// is on X.
class X11WindowWatch {
 public:
  X11WindowWatch() = default;
  // To be destroyed after the window and SDL's video (it puts Xlib's handler back).
  ~X11WindowWatch();
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  void watch(SDL_Window* window);
  // Looks at each event for the window's destruction.
  void onEvent(const SDL_Event& e);
  // The window is gone: SDL must make no more requests on it (tearing it down waits
  // for events of a window that no longer exists).
  bool gone() const;

 private:
  bool active_ = false;
};

}  // namespace tx::host

#include "host/window/x11-window-watch.h"

#include <SDL_syswm.h>

#include <atomic>

namespace tx::host {

namespace {

// The X error handler is one per process, and so is what it needs to know.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> windowGone{false};
XErrorHandler previousHandler = nullptr;

std::atomic<bool> connectionLost{false};
XIOErrorHandler previousIoHandler = nullptr;

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIoErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);

void* x11Function(const char* name) {
  // SDL has libX11 loaded already; asking for it by name only finds that copy.
  static void* lib = SDL_LoadObject("libX11.so.6");
  return lib ? SDL_LoadFunction(lib, name) : nullptr;
}

SetErrorHandler setErrorHandler() { return reinterpret_cast<SetErrorHandler>(x11Function("XSetErrorHandler")); }
SetIoErrorHandler setIoErrorHandler() {
  return reinterpret_cast<SetIoErrorHandler>(x11Function("XSetIOErrorHandler"));
}

int onXError(Display* display, XErrorEvent* e) {
  constexpr unsigned char kBadWindow = 3, kBadDrawable = 9;
  const unsigned long ours = watchedWindow.load();
  if (ours != 0 && e->resourceid == ours && (e->error_code == kBadWindow || e->error_code == kBadDrawable)) {
    windowGone = true;
    return 0;
  }
  // Once it is gone, SDL's remaining requests on it fail too, under other resource ids.
  if (windowGone && (e->error_code == kBadWindow || e->error_code == kBadDrawable)) return 0;
  return previousHandler ? previousHandler(display, e) : 0;
}

// The connection to the X server is gone (the client killed, as xkill and a window
// manager's force-quit do, or the server ended): Xlib's own answer ends the process
// at once with exit code 1. Here every later request on the display does nothing, and
// the machine powers off as on a normal close.
int onIoError(Display*) {
  connectionLost = true;
  windowGone = true;
  return 0;
}

void stayAfterIoError(Display*, void*) {}

}  // namespace

void X11WindowWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  SetErrorHandler set = setErrorHandler();
  if (!set) return;
  watchedWindow = info.info.x11.window;
  windowGone = false;
  previousHandler = set(onXError);
  // Without the exit handler (libX11 before 1.7) Xlib exits after the handler returns.
  auto setExit = reinterpret_cast<SetIoErrorExitHandler>(x11Function("XSetIOErrorExitHandler"));
  SetIoErrorHandler setIo = setIoErrorHandler();
  if (setExit && setIo) {
    connectionLost = false;
    previousIoHandler = setIo(onIoError);
    setExit(info.info.x11.display, stayAfterIoError, nullptr);
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  active_ = true;
}

X11WindowWatch::~X11WindowWatch() {
  // Runs once the window and SDL's display are gone.
  if (!active_) return;
  if (SetErrorHandler set = setErrorHandler()) set(previousHandler);
  if (SetIoErrorHandler setIo = setIoErrorHandler(); setIo && previousIoHandler) setIo(previousIoHandler);
  watchedWindow = 0;
  windowGone = false;
}

void X11WindowWatch::onEvent(const SDL_Event& e) {
  if (!active_ || e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watchedWindow.load()) windowGone = true;
}

bool X11WindowWatch::gone() const { return active_ && windowGone.load(); }

}  // namespace tx::host

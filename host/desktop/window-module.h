#pragma once
#include <memory>
#include <string>

#include "host/window/window-host.h"

namespace tx::host {

// The window as the program holds it. Its code, SDL and the libraries SDL brings (X11,
// Wayland, the sound servers: some fifty) live in a module of their own, loaded only
// when a run asks for a window, so that a headless run never maps them.
class ModuleWindow {
 public:
  virtual ~ModuleWindow() = default;
  virtual machine::HostLink& host() = 0;
  virtual void attach(machine::Machine& m, ScriptPlayer* player, TraceLog* trace, Recorder* recorder) = 0;
  virtual int scale() const = 0;
  virtual bool fullscreen() const = 0;
};

// Loads the module (once) and opens its window; none, and a one-line reason in `error`,
// when the module cannot be loaded or the window cannot open.
std::unique_ptr<ModuleWindow> openModuleWindow(const WindowSettings& settings, std::string& error);

// The module's one entry, looked up by this name: WindowHost::open behind the interface.
using OpenModuleWindowFn = ModuleWindow* (*)(const WindowSettings& settings, std::string& error);
inline constexpr char kOpenModuleWindow[] = "tesserix_open_window";

}  // namespace tx::host

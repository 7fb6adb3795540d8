#include "host/desktop/window-module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef TX_WINDOW_MODULE_DIR
#define TX_WINDOW_MODULE_DIR "../lib/tesserix"
#endif

namespace tx::host {

namespace {

namespace fs = std::filesystem;

constexpr char kModuleName[] = "tesserix-window.so";

// Where the module is: in the private folder the install puts it in, relative to the
// program wherever the tree was installed or unpacked, or beside the program as in the
// build tree. Never a path from the environment: the module is code we run.
std::vector<fs::path> modulePlaces() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = self.parent_path();
  return {(dir / TX_WINDOW_MODULE_DIR / kModuleName).lexically_normal(), dir / kModuleName};
}

OpenModuleWindowFn loadModule(std::string& error) {
  static OpenModuleWindowFn open = nullptr;
  static std::string failure;
  if (open || !failure.empty()) {
    error = failure;
    return open;
  }
  const auto places = modulePlaces();
  for (const auto& place : places) {
    if (!fs::exists(place)) continue;
    // Every symbol now: a module that does not fit this program is refused here, with
    // the name it lacks, and not in the middle of a run. It stays loaded for good.
    void* lib = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failure = "the window module cannot be loaded: " + std::string(::dlerror());
      break;
    }
    open = reinterpret_cast<OpenModuleWindowFn>(::dlsym(lib, kOpenModuleWindow));
    if (!open) failure = "the window module " + place.string() + " has no entry " + kOpenModuleWindow;
    break;
  }
  if (!open && failure.empty())
    failure = "no window: its module " + (places.empty() ? std::string(kModuleName) : places.front().string()) +
              " is missing (--headless runs without it)";
  error = failure;
  return open;
}

}  // namespace

std::unique_ptr<ModuleWindow> openModuleWindow(const WindowSettings& settings, std::string& error) {
  OpenModuleWindowFn open = loadModule(error);
  if (!open) return nullptr;
  return std::unique_ptr<ModuleWindow>(open(settings, error));
}

}  // namespace tx::host

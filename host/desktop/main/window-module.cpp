// The window module's entry: the program loads this file's library when a run asks for
// a window, and finds the rest of the house (the machine, the runner) in itself.
#include <memory>
#include <string>
#include <type_traits>

#include "host/desktop/window-module.h"
#include "host/window/window-host.h"

namespace tx::host {
namespace {

class Window final : public ModuleWindow {
 public:
  explicit Window(std::unique_ptr<WindowHost> w) : w_(std::move(w)) {}
  machine::HostLink& host() override { return *w_; }
  void attach(machine::Machine& m, ScriptPlayer* player, TraceLog* trace, Recorder* recorder) override {
    w_->attach(m, player, trace, recorder);
  }
  int scale() const override { return w_->scale(); }
  bool fullscreen() const override { return w_->fullscreen(); }

 private:
  std::unique_ptr<WindowHost> w_;
};

}  // namespace
}  // namespace tx::host

extern "C" __attribute__((visibility("default"))) tx::host::ModuleWindow* tesserix_open_window(
    const tx::host::WindowSettings& settings, std::string& error) {
  auto w = tx::host::WindowHost::open(settings, error);
  return w ? new tx::host::Window(std::move(w)) : nullptr;
}

static_assert(std::is_same_v<decltype(&tesserix_open_window), tx::host::OpenModuleWindowFn>);

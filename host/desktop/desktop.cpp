/*
 * Joins the command line to a real window. runCommandLine gets two callbacks: one looks up the
 * config file's language when neither the options nor the script gave one, the other reads the
 * config again, merges it with the options and opens the window. The window object then keeps the
 * options and the config text until the run is over, when it closes the recording and saves the
 * window's state into that text.
 */
#include "host/desktop/desktop.h"

#include <iostream>
#include <memory>

#include "host/app/app.h"
#include "host/desktop/config.h"
#include "host/runner/recorder.h"
#include "host/desktop/window-module.h"
#include "machine/machine.h"

namespace tx::host {

namespace {

// The window's settings: the command line over the config file over the defaults.
WindowSettings windowSettings(const Options& o, const Config& c) {
  // A scale of 0 means that neither the command line nor the config chose one, and it is passed on
  // as such.
  WindowSettings w;
  w.scale = o.scale > 0 ? o.scale : c.scale.value_or(0);
  w.fullscreen = o.fullscreen.value_or(c.fullscreen.value_or(false));
  w.volume = o.volume.value_or(c.volume.value_or(50));
  w.mute = o.mute.value_or(c.mute.value_or(false));
  w.mouseMode = o.mouseMode.value_or(c.mouseMode.value_or(MouseMode::Auto));
  w.keys = c.keys;
  return w;
}

// An empty result has no file path, so it is not writable and nothing is remembered after the run.
// noConfig wins even when a config file is named.
LoadedConfig readConfig(const Options& o) {
  if (o.noConfig) return {};
  if (o.config) return loadConfig(*o.config);
  auto file = defaultConfigFile();
  return file ? loadConfig(*file) : LoadedConfig{};
}

// The window remembers its scale and fullscreen state for the next start: those the
// player left, not those this run's command line gave and the player kept.
void rememberWindow(const LoadedConfig& config, const Options& o, const ModuleWindow& window) {
  if (!config.writable()) return;
  std::string text = config.text;
  // With a scale of 3 on the command line, a window still at 3 leaves the file's scale alone,
  // while one the player changed to 2 is saved as 2.
  if (o.scale <= 0 || window.scale() != o.scale)
    text = withSetting(text, "window", "scale", std::to_string(window.scale()));
  if (!o.fullscreen || window.fullscreen() != *o.fullscreen)
    text = withSetting(text, "window", "fullscreen", window.fullscreen() ? "true" : "false");
  if (text == config.text) return;
  if (auto err = writeConfigFile(config.file, text); !err.empty()) std::cerr << "tesserix: " << err << "\n";
}

class DesktopWindow : public AppWindow {
 public:
  DesktopWindow(const Options& o, LoadedConfig settingsFile, std::unique_ptr<ModuleWindow> window)
      : options_(o), settingsFile_(std::move(settingsFile)), window_(std::move(window)) {}

  // The recorder comes first because the window takes a pointer to it, null when nothing is
  // recorded. If it fails, the machine has not been given a host yet.
  std::optional<std::string> attach(machine::Machine& m, const machine::MachineConfig& config, ScriptPlayer* player,
                                    TraceLog* trace) override {
    if (!options_.record.empty()) {
      recorder_ = std::make_unique<Recorder>(options_.record, config.bootTime, options_.commands,
                                             options_.language.value_or(Language::Japanese));
      if (!recorder_->ok()) return recorder_->error();
    }
    window_->attach(m, player, trace, recorder_.get());
    m.setHost(&window_->host());
    return std::nullopt;
  }

  void finish(machine::Machine& m) override {
    if (recorder_) recorder_->finish(m);
    rememberWindow(settingsFile_, options_, *window_);
  }

 private:
  Options options_;
  LoadedConfig settingsFile_;
  std::unique_ptr<ModuleWindow> window_;
  std::unique_ptr<Recorder> recorder_;
};

// A config warning does not stop the run; the window opens with the command line and the defaults.
std::unique_ptr<AppWindow> openDesktopWindow(const Options& o, int& exitCode) {
  LoadedConfig settingsFile = readConfig(o);
  if (!settingsFile.warning.empty()) std::cerr << "tesserix: " << settingsFile.warning << "\n";
  std::string err;
  auto window = openModuleWindow(windowSettings(o, settingsFile.config), err);
  if (!window) {
    std::cerr << "tesserix: " << err << "\n";
    exitCode = 2;
    return nullptr;
  }
  return std::make_unique<DesktopWindow>(o, std::move(settingsFile), std::move(window));
}

}  // namespace

int runTesserix(std::span<const std::string> args) {
  // Any warning from this read is dropped here, since opening the window reads the file again and
  // prints it.
  return runCommandLine(args, openDesktopWindow, [](const Options& o) { return readConfig(o).config.language; });
}

}  // namespace tx::host

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/shared/options.h"

namespace tx::machine {
class Machine;
struct MachineConfig;
}  // namespace tx::machine

namespace tx::host {

class ScriptPlayer;
class TraceLog;

// The window a run without --headless plays in, where the build has one.
class AppWindow {
 public:
  virtual ~AppWindow() = default;
  // Makes the window the machine's host; why not, as a usage error, when it cannot.
  virtual std::optional<std::string> attach(machine::Machine& m, const machine::MachineConfig& config,
                                            ScriptPlayer* player, TraceLog* trace) = 0;
  // Once the run is over and the machine has no host.
  virtual void finish(machine::Machine& m) = 0;
};

// Opens the window for the run's options; none, with the exit code and its message
// written, when it cannot.
using OpenWindow = std::function<std::unique_ptr<AppWindow>(const Options& o, int& exitCode)>;

// The language a config file names for a run in a window, where the build reads one.
using ConfigLanguage = std::function<std::optional<Language>(const Options& o)>;

// The command line of `tesserix`: the arguments after the program name in, the exit code
// out (0 ended normally, 1 a script line failed or a bad script, 2 usage, 3 max-time).
// Without openWindow (the build for node) only headless runs are run.
int runCommandLine(std::span<const std::string> args, const OpenWindow& openWindow,
                   const ConfigLanguage& configLanguage = {});

}  // namespace tx::host

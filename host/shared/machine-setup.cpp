#include "host/shared/machine-setup.h"

#include "driver/ptrdrv.h"
#include "shell/program/tesserix.h"

namespace tx::host {

namespace {

std::tm hostLocalTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

machine::MachineConfig machineConfig(const Options& o, const std::optional<std::tm>& scriptClock, bool virtualTime) {
  machine::MachineConfig config;
  for (const auto& d : o.drives) config.drives.push_back({d.letter, d.folder});
  config.mouse = o.mouse;
  config.bootTime = o.clock ? *o.clock : scriptClock ? *scriptClock : hostLocalTime();
  config.virtualTime = virtualTime;
  // As a SET line of AUTOEXEC.BAT would leave it: the game and the driver read it at start.
  if (o.language == Language::English) config.environment.push_back("LANG=EN");
  return config;
}

void registerPrograms(machine::Machine& m) {
  driver::registerPtrdrv(m);
  game::registerTesserix(m);
}

}  // namespace tx::host

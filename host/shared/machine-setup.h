#pragma once
#include <ctime>
#include <optional>

#include "host/shared/options.h"
#include "machine/machine.h"

namespace tx::host {

// The machine the command line asks for: its drives, its mouse, and its clock at
// power-on (--clock, else the script's clock, else the host's local time). Virtual time
// runs as fast as the host allows; otherwise the host holds it to its own.
machine::MachineConfig machineConfig(const Options& o, const std::optional<std::tm>& scriptClock, bool virtualTime);

// Puts the mouse driver and the game on the machine's boot drive.
void registerPrograms(machine::Machine& m);

}  // namespace tx::host

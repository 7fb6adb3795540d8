#pragma once

namespace tx::machine {
class Machine;
}

namespace tx::driver {
// Puts PTRDRV.COM on the machine's boot drive.
void registerPtrdrv(machine::Machine& m);
}  // namespace tx::driver

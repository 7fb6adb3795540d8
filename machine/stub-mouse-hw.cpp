// Placeholder so the skeleton links; replaced by the mouse hardware.
#include "machine/machine.h"

namespace tx::machine {
void attachMouseHardware(Machine&) {}
}  // namespace tx::machine

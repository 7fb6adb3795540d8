// Placeholder so the skeleton links; replaced by the driver.
#include "driver/ptrdrv.h"

namespace tx::driver {
void registerPtrdrv(machine::Machine&) {}
}  // namespace tx::driver

#pragma once
#include "support/rigs.h"

namespace tx::fuzz {

// A machine with the pointer driver resident in a memory block of its own, as its
// installer leaves it.
using testsupport::DriverRig;

}  // namespace tx::fuzz

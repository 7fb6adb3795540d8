#include <cstring>

#include "machine/core/cost.h"
#include "platform/platform-impl.h"

namespace tx::platform {

using machine::cost::kStatement;

// The generator is x' = (x * 214013 + 2531011) mod 2^24, its value x' / 2^24: always
// below 1, and exact in single precision.
void Platform::SeedRandom(double seed) {
  impl_->spend(kStatement);
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  uint32_t folded = uint32_t(bits) ^ uint32_t(bits >> 24) ^ uint32_t(bits >> 48);
  impl_->randomState = folded & 0xFFFFFF;
}

float Platform::RandomUnit() {
  impl_->spend(kStatement);
  uint32_t& x = impl_->randomState;
  x = (x * 214013u + 2531011u) & 0xFFFFFFu;
  return float(x) / 16777216.0f;
}

}  // namespace tx::platform

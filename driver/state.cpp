// Rules over the resident state that several services and the interrupt side share.
#include "driver/driver.h"

namespace tx::driver {

using namespace layout;

// Turns the speed threshold into movement per sample, rounded to nearest, then scales it by a
// factor in 1/256 units. Speed 128 at 40 samples gives (128 + 20) / 40 = 3, and a factor of 256
// keeps it at 3.
void Driver::recomputeThreshold() {
  uint16_t rate = get(sampleRate);
  if (rate == 0) rate = 40;
  uint16_t perSample = uint16_t(uint16_t(get(thresholdSpeed) + rate / 2) / rate);
  uint32_t product = uint32_t(perSample) * get(thresholdFactor);
  set(thresholdPerSample, uint16_t(product >> 8));
}

void Driver::setSensitivity(uint8_t horizontal, uint8_t vertical, uint8_t threshold) {
  set(thresholdSens, threshold);
  set(thresholdFactor, sensitivityFactor(threshold));
  set(sensX, horizontal);
  set(factorX, sensitivityFactor(horizontal));
  set(sensY, vertical);
  set(factorY, sensitivityFactor(vertical));
  set(accumX, int16_t(0));
  set(accumY, int16_t(0));
  // Must follow the new thresholdFactor, which it reads.
  recomputeThreshold();
}

// Compares only bits 5 to 7, so masks 0021h and 003Fh name the same slot. freeSlot is meaningful
// only when no match is returned.
int Driver::findAltSlot(uint16_t mask, int* freeSlot) const {
  if (freeSlot) *freeSlot = -1;
  uint16_t want = mask & 0xE0;
  if (want == 0) return -1;
  for (int i = 0; i < 3; ++i) {
    uint16_t slotMask = word(uint16_t(altSlot(i) + 4)) & 0xE0;
    if (slotMask == 0) {
      if (freeSlot) *freeSlot = i;  // a later free slot replaces an earlier one
    } else if (slotMask == want) {
      return i;
    }
  }
  return -1;
}

}  // namespace tx::driver

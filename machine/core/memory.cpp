#include "machine/core/memory.h"

#include <cstring>

#include "machine/devices/display.h"

namespace tx::machine {

uint8_t* Memory::planeByte(uint32_t linear) const {
  // A8000-BFFFF: planes B, R, G of the access page; E0000-E7FFF: plane E.
  int plane;
  uint32_t base;
  if (linear >= 0xA8000 && linear < 0xC0000) {
    plane = int((linear - 0xA8000) >> 15);
    base = 0xA8000 + (uint32_t(plane) << 15);
  } else if (linear >= 0xE0000 && linear < 0xE8000) {
    plane = 3;
    base = 0xE0000;
  } else {
    return nullptr;
  }
  return const_cast<Display&>(display_).accessPlane(plane) + (linear - base);
}

uint8_t Memory::read8(uint32_t linear) const {
  linear &= kSize - 1;
  if (const uint8_t* p = planeByte(linear)) return *p;
  return ram_[linear];
}

void Memory::write8(uint32_t linear, uint8_t v) {
  linear &= kSize - 1;
  if (uint8_t* p = planeByte(linear)) {
    *p = v;
    return;
  }
  // The ROM areas (F0000 upwards) take no writes.
  if (linear >= 0xF0000) return;
  if (linear - 0xA0000 < 0x4000) ++textWrites_;
  ram_[linear] = v;
}

void Memory::readBlock(uint32_t linear, std::span<uint8_t> out) const {
  for (size_t i = 0; i < out.size(); ++i) out[i] = read8(uint32_t(linear + i));
}

void Memory::writeBlock(uint32_t linear, std::span<const uint8_t> in) {
  linear &= kSize - 1;
  const size_t n = in.size();
  if (n > 0 && linear + n <= kSize) {
    // A block inside one plane's window, or in plain memory below the text screen,
    // goes at once.
    const uint32_t last = uint32_t(linear + n - 1);
    const bool onePlane = (linear >= 0xA8000 && last < 0xC0000 && linear >> 15 == last >> 15) ||
                          (linear >= 0xE0000 && last < 0xE8000);
    if (onePlane) {
      std::memcpy(planeByte(linear), in.data(), n);
      return;
    }
    if (last < 0xA0000) {
      std::memcpy(ram_.data() + linear, in.data(), n);
      return;
    }
  }
  for (size_t i = 0; i < in.size(); ++i) write8(uint32_t(linear + i), in[i]);
}

}  // namespace tx::machine

#include "machine/core/memory.h"

#include <algorithm>
#include <cstring>

#include "machine/devices/display.h"

namespace tx::machine {
namespace {

constexpr uint32_t kCountedStart = 0xA0000, kCountedEnd = 0xA4000;  // text VRAM
constexpr uint32_t kRomStart = 0xF0000;

// Where the area holding a linear address ends: the planes' windows, the counted text
// VRAM and the ROM are areas of their own, plain memory fills the gaps.
uint32_t areaEnd(uint32_t linear) {
  if (linear < kCountedStart) return kCountedStart;
  if (linear < kCountedEnd) return kCountedEnd;
  if (linear < 0xA8000) return 0xA8000;
  if (linear < 0xC0000) return (linear & ~uint32_t(0x7FFF)) + 0x8000;
  if (linear < 0xE0000) return 0xE0000;
  if (linear < 0xE8000) return 0xE8000;
  if (linear < kRomStart) return kRomStart;
  return Memory::kSize;
}

}  // namespace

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

// Above the text screen: the planes' windows, the plain memory between them, ROM.
uint8_t Memory::readMapped(uint32_t linear) const {
  if (const uint8_t* p = planeByte(linear)) return *p;
  return ram_[linear];
}

void Memory::writeMapped(uint32_t linear, uint8_t v) {
  if (uint8_t* p = planeByte(linear)) {
    *p = v;
    return;
  }
  // The ROM areas (F0000 upwards) take no writes.
  if (linear >= kRomStart) return;
  ram_[linear] = v;
}

void Memory::readMapped(uint32_t linear, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    linear &= kSize - 1;
    const size_t n = std::min<size_t>(out.size() - done, areaEnd(linear) - linear);
    const uint8_t* from = planeByte(linear);
    std::memmove(out.data() + done, from ? from : ram_.data() + linear, n);
    done += n;
    linear += uint32_t(n);
  }
}

void Memory::writeMapped(uint32_t linear, std::span<const uint8_t> in) {
  size_t done = 0;
  while (done < in.size()) {
    linear &= kSize - 1;
    const size_t n = std::min<size_t>(in.size() - done, areaEnd(linear) - linear);
    if (uint8_t* to = planeByte(linear)) {
      std::memmove(to, in.data() + done, n);
    } else if (linear < kRomStart) {
      // As many counts as bytes, as the same bytes written one at a time give.
      if (linear >= kCountedStart && linear < kCountedEnd) textWrites_ += n;
      std::memmove(ram_.data() + linear, in.data() + done, n);
    }
    done += n;
    linear += uint32_t(n);
  }
}

}  // namespace tx::machine

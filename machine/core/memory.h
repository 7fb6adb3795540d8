#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "machine/core/types.h"

namespace tx::machine {

class Display;

// The 1 MiB real-mode address space.
//  0000:0000  interrupt vector table (far pointers)
//  0000:0400  BIOS data bytes (0501h machine model, 052Ah key state, 053Ah shift state)
//  A000:0000  text VRAM characters, A200:0000 attributes (80x25 cells, 2 bytes a cell)
//  A800, B000, B800, E000  planes B, R, G, E of the graphics access page (32,000 bytes used)
// Everything else is plain RAM.
class Memory {
 public:
  static constexpr uint32_t kSize = 1u << 20;
  static constexpr uint16_t kTextSeg = 0xA000;
  static constexpr uint16_t kAttrSeg = 0xA200;
  static constexpr uint16_t kPlaneSegs[4] = {0xA800, 0xB000, 0xB800, 0xE000};

  explicit Memory(Display& display) : display_(display) {}

  // Plain memory and text VRAM (below the planes' windows) are reached inline, text VRAM
  // counting its writes; the rest goes through the map (planes, ROM).
  uint8_t read8(uint32_t linear) const {
    linear &= kSize - 1;
    return linear < kUnmappedEnd ? ram_[linear] : readMapped(linear);
  }
  void write8(uint32_t linear, uint8_t v) {
    linear &= kSize - 1;
    if (linear >= kUnmappedEnd) return writeMapped(linear, v);
    if (linear - kTextStart < kTextBytes) ++textWrites_;
    ram_[linear] = v;
  }
  uint16_t read16(uint32_t linear) const {
    linear &= kSize - 1;
    if (linear + 1 < kUnmappedEnd) return uint16_t(ram_[linear] | ram_[linear + 1] << 8);
    return uint16_t(read8(linear) | (read8(linear + 1) << 8));
  }
  void write16(uint32_t linear, uint16_t v) {
    write8(linear, uint8_t(v));
    write8(linear + 1, uint8_t(v >> 8));
  }

  uint8_t read8(uint16_t seg, uint16_t off) const { return read8(linearOf(seg, off)); }
  void write8(uint16_t seg, uint16_t off, uint8_t v) { write8(linearOf(seg, off), v); }
  uint16_t read16(uint16_t seg, uint16_t off) const { return read16(linearOf(seg, off)); }
  void write16(uint16_t seg, uint16_t off, uint16_t v) { write16(linearOf(seg, off), v); }

  FarPtr readFar(uint32_t linear) const { return {read16(linear + 2), read16(linear)}; }
  void writeFar(uint32_t linear, FarPtr p) {
    write16(linear, p.off);
    write16(linear + 2, p.seg);
  }

  // Byte by byte in effect (addresses wrap at 1 MiB, each byte goes where write8 would
  // put it), but a stretch inside one area is copied at once.
  void readBlock(uint32_t linear, std::span<uint8_t> out) const {
    if (out.empty()) return;
    if (linear + out.size() <= kUnmappedEnd)
      std::memmove(out.data(), ram_.data() + linear, out.size());
    else
      readMapped(linear, out);
  }
  void writeBlock(uint32_t linear, std::span<const uint8_t> in) {
    if (in.empty()) return;
    if (linear + in.size() <= kTextStart)
      std::memmove(ram_.data() + linear, in.data(), in.size());
    else
      writeMapped(linear, in);
  }

  // Grows with every write to text VRAM (A0000-A3FFF) and every hand-out of writable RAM.
  uint64_t textWrites() const { return textWrites_; }

  // Direct view of conventional RAM and text VRAM (not the planes, which live in Display).
  uint8_t* raw() {
    ++textWrites_;
    return ram_.data();
  }
  const uint8_t* raw() const { return ram_.data(); }

 private:
  static constexpr uint32_t kTextStart = 0xA0000, kTextBytes = 0x4000;  // counted text VRAM
  static constexpr uint32_t kUnmappedEnd = 0xA8000;                        // the planes start here

  uint8_t readMapped(uint32_t linear) const;
  void writeMapped(uint32_t linear, uint8_t v);
  void readMapped(uint32_t linear, std::span<uint8_t> out) const;
  void writeMapped(uint32_t linear, std::span<const uint8_t> in);
  // Returns the plane byte a linear address maps to, or nullptr outside the planes.
  uint8_t* planeByte(uint32_t linear) const;

  Display& display_;
  std::array<uint8_t, kSize> ram_{};
  uint64_t textWrites_ = 0;
};

}  // namespace tx::machine

/*
 * Converts segment:offset pairs to linear addresses, without wrapping at 1 MB.
 */
#pragma once
#include <cstdint>
#include <string>

namespace tx::machine {

// A real-mode far address.
struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
  constexpr uint32_t linear() const { return (uint32_t(seg) << 4) + off; }
  // Compares the pair: 0001:0000 and 0000:0010 differ though both are linear 10h.
  constexpr bool operator==(const FarPtr&) const = default;
};

constexpr uint32_t linearOf(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

std::string toString(FarPtr p);  // "SSSS:OOOO"

}  // namespace tx::machine

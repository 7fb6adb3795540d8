/*
 * Compares a memory snapshot with live memory in blocks, and asks about single bytes only inside a
 * block that differs.
 */
#include "fuzz/game-rig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tx::fuzz {

int64_t firstForeignChange(std::span<const uint8_t> before, const uint8_t* now, bool (*allowed)(uint32_t, const void*),
                           const void* context) {
  constexpr size_t kBlock = 4096;
  for (size_t at = 0; at < before.size(); at += kBlock) {
    // The last block may be short: 5000 bytes are compared as 4096 and then 904.
    const size_t n = std::min(kBlock, before.size() - at);
    if (std::memcmp(before.data() + at, now + at, n) == 0) continue;
    for (size_t a = at; a < at + n; ++a)
      if (before[a] != now[a] && !allowed(uint32_t(a), context)) return int64_t(a);
  }
  return -1;
}

}  // namespace tx::fuzz

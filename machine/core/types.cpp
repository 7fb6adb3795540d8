/*
 * Formats far addresses as uppercase hex, nine characters plus the terminator.
 */
#include "machine/core/types.h"

#include <cstdio>

namespace tx::machine {

std::string toString(FarPtr p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X:%04X", p.seg, p.off);
  return buf;
}

}  // namespace tx::machine

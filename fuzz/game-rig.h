#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/platform.h"
#include "support/rigs.h"

namespace tx::fuzz {

// A machine whose drive A is a fresh temporary folder, no mouse, with a platform and a
// game over it: what a target needs to feed a file through the game's own readers.
using testsupport::GameRig;

// The first address whose byte differs between the copy and memory now and that
// `allowed` does not allow; -1 when there is none. Compares in blocks, so that an
// unchanged megabyte costs little.
int64_t firstForeignChange(std::span<const uint8_t> before, const uint8_t* now, bool (*allowed)(uint32_t, const void*),
                           const void* context);

// Runs a step of the game the way its program does: an error that no trap takes ends
// the program (ProgramEnd), which is an answer, not a fault.
template <class F>
bool runsToEnd(F&& step) {
  try {
    step();
    return true;
  } catch (const platform::ProgramEnd&) {
    return false;
  }
}

}  // namespace tx::fuzz

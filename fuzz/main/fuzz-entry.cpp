// The libFuzzer entry of one target, chosen when the executable is built.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz-target.h"

#ifndef TX_FUZZ_TARGET
#error "TX_FUZZ_TARGET names the target this executable runs"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The lookup runs once, on the first input, and its result serves all later ones; an unknown
  // name stops the process there.
  static const tx::fuzz::FuzzTarget* target = [] {
    const auto* t = tx::fuzz::findFuzzTarget(TX_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target named %s\n", TX_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  try {
    target->run(std::span<const uint8_t>(data, size));
  } catch (const tx::fuzz::Broken& b) {
    std::fprintf(stderr, "fuzz target %s: %s\n", TX_FUZZ_TARGET, b.what());
    // Aborting makes libFuzzer record the input as a crash; a normal return would count as a pass.
    std::abort();
  }
  return 0;
}

// tesserix-soak [EVENTS] [SEED] [DRIVE]: plays EVENTS random input events (default
// 100000) against the game headless and reports its figures; exit 1 when an invariant
// failed.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "soak/soak-runner.h"

namespace {
// Resident pages (the second field of /proc/self/statm) in KiB.
uint64_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * uint64_t(::sysconf(_SC_PAGESIZE)) / 1024;
}
// Bytes the allocator has handed out and not had back, in KiB.
uint64_t heapInUseKb() { return uint64_t(mallinfo2().uordblks) / 1024; }
}  // namespace

int main(int argc, char** argv) {
  tx::soak::SoakOptions o;
  try {
    if (argc > 1) o.events = std::stoull(argv[1]);
    if (argc > 2) o.seed = uint32_t(std::stoul(argv[2]));
  } catch (const std::exception&) {
    std::cerr << "usage: tesserix-soak [EVENTS] [SEED] [DRIVE]\n";
    return 2;
  }
  if (argc > 3) o.drive = argv[3];
  const uint64_t heapStart = heapInUseKb();
  uint64_t samples = 0, heapWarm = 0, heapLast = 0;
  o.residentKb = [&] {
    heapLast = heapInUseKb();
    if (++samples * o.rssEvery == o.warmUpEvents) heapWarm = heapLast;
    return residentKb();
  };
  const auto start = std::chrono::steady_clock::now();
  tx::soak::SoakReport r = tx::soak::runSoak(o);
  r.hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << tx::soak::formatReport(r);
  std::cout << "heap in use:      " << heapWarm << " KiB after warm-up, " << heapLast << " KiB at the last sample; "
            << heapStart << " KiB before the run, " << heapInUseKb() << " KiB after it\n";
  return r.ok() ? 0 : 1;
}

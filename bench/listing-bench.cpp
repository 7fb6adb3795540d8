// DOS's kept listing of a big drive folder (20,000 files), quiet and while another
// program appends to one file there every millisecond: each step is a search and an open
// as the game's file lists make them. Each notice of the busy program mends the one entry
// it names, so the busy folder should cost at most twice the quiet one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;

fs::path bigFolder() {
  const fs::path dir = fs::temp_directory_path() / "tesserix-bench-listing";
  constexpr int kFiles = 20000;
  if (!fs::exists(dir / "F19999.DAT")) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    char name[16];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "F%05d.DAT", i);
      std::ofstream(dir / name) << i;
    }
  }
  fs::remove(dir / "BUSY.LOG");
  return dir;
}

void steps(benchmark::State& state, bool busy) {
  const fs::path dir = bigFolder();
  tx::machine::MachineConfig config;
  config.drives.push_back({'A', dir});
  tx::machine::Machine m(config);
  std::atomic<bool> done{false};
  std::thread other;
  if (busy)
    other = std::thread([&] {
      std::ofstream log(dir / "BUSY.LOG", std::ios::app);
      while (!done) {
        log << "a line of another program's log\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  for (auto _ : state) {
    auto found = m.dos.findFirst("A:F1234*.DAT");
    benchmark::DoNotOptimize(found);
    auto h = m.dos.open("A:F00042.DAT", 0);
    if (h.ok()) m.dos.close(h.value);
  }
  done = true;
  if (other.joinable()) other.join();
}

void BM_ListingQuiet(benchmark::State& state) { steps(state, false); }
void BM_ListingBusy(benchmark::State& state) { steps(state, true); }
BENCHMARK(BM_ListingQuiet)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_ListingBusy)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

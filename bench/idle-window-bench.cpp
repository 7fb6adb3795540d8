// The host CPU an idle window costs: the machine sits at the A> prompt for 2 s of
// paced time in a window (SDL's dummy video and audio drivers unless SDL_VIDEODRIVER
// and SDL_AUDIODRIVER say otherwise), and the process CPU time over the wall time is
// reported as cpu_percent. It must stay below 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "host/window-host.h"
#include "machine/machine.h"

namespace {

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_IdleWindowAtPrompt(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto drive = std::filesystem::temp_directory_path() / "tesserix-bench-idle";
  std::filesystem::create_directories(drive);
  double cpuPercent = 0;
  for (auto _ : state) {
    std::string error;
    auto window = tx::host::WindowHost::open({}, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    tx::machine::MachineConfig config;
    config.drives.push_back({'A', drive});
    config.mouse = tx::machine::MouseKind::None;
    config.virtualTime = false;
    tx::machine::Machine m(config);
    window->attach(m, nullptr, nullptr);
    m.setHost(window.get());
    // Boot first, then measure only the idle stretch.
    const uint64_t settleUs = 300'000, idleUs = 2'000'000;
    double cpu0 = 0;
    auto wall0 = std::chrono::steady_clock::now();
    m.clock.schedule(settleUs, [&] {
      cpu0 = processCpuSeconds();
      wall0 = std::chrono::steady_clock::now();
    });
    m.clock.schedule(settleUs + idleUs, [] { throw tx::machine::PowerOff{0}; });
    m.run({});
    double cpu = processCpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    m.setHost(nullptr);
    cpuPercent = 100.0 * cpu / wall;
  }
  state.counters["cpu_percent"] = cpuPercent;
}
BENCHMARK(BM_IdleWindowAtPrompt)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

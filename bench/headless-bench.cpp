// Headless speed: machine time over host time for a scripted play (power-on, a new
// 9 x 9 game, moves, the hint view on and off, the exit back to the prompt) and for a
// stretch of the soak's random play (20,000 events). The anchor is real time: 1000 means a thousand
// seconds of machine time a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "driver/ptrdrv.h"
#include "host/runner/headless-host.h"
#include "host/runner/script-player.h"
#include "host/runner/script.h"
#include "machine/machine.h"
#include "shell/program/tesserix.h"
#include "soak/soak-runner.h"
#include "tools/default-drive.h"

namespace {

constexpr char kPlay[] = R"(wait 3000
key RETURN
expect 3 4 FRACTAL.GR4
key RETURN RETURN RETURN RETURN
wait 500
expect 17 68 9 X 9
key RIGHT RETURN RIGHT DOWN DOWN DOWN DOWN DOWN
key ESC LEFT RETURN UP UP LEFT LEFT ESC
key HELP
expect 1 73 Help Off
key HELP
expect 1 73 Help On
key F10 RETURN
key F4
expect 2 56 強制終了
key DOWN RETURN
wait 500
expect 1 1 お疲れ様でしたァ～。(^o^)
)";

std::filesystem::path benchDrive() {
  auto dir = std::filesystem::temp_directory_path() / "tesserix-bench-headless";
  std::filesystem::remove_all(dir);
  tx::tools::makeDefaultDrive(dir);
  return dir;
}

void BM_HeadlessScriptedPlay(benchmark::State& state) {
  const auto drive = benchDrive();
  tx::host::ParsedScript script = tx::host::parseScript(kPlay);
  if (script.error) {
    state.SkipWithError(script.error->message.c_str());
    return;
  }
  double machineSeconds = 0, hostSeconds = 0;
  for (auto _ : state) {
    tx::machine::MachineConfig config;
    config.drives.push_back({'A', drive});
    config.bootTime.tm_mday = 23;
    config.bootTime.tm_mon = 11;
    config.bootTime.tm_year = 126;
    const auto start = std::chrono::steady_clock::now();
    tx::machine::Machine m(config);
    tx::driver::registerPtrdrv(m);
    tx::game::registerTesserix(m);
    tx::host::ScriptPlayer player(m, script.lines);
    tx::host::HeadlessHost host(m, player, nullptr, 900'000'000);
    m.setHost(&host);
    int code = m.run({"PTRDRV", "TESSERIX"});
    m.setHost(nullptr);
    hostSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    machineSeconds += double(m.clock.now()) / 1e6;
    if (code != 0 || !player.failure().empty()) {
      state.SkipWithError(("the scripted play failed: " + player.failure()).c_str());
      return;
    }
  }
  state.counters["machine_s"] = machineSeconds / double(state.iterations());
  state.counters["x_real_time"] = machineSeconds / hostSeconds;
}
BENCHMARK(BM_HeadlessScriptedPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A soak starts by making the default drive (the tools draw its pictures), a cost of its
// own that has nothing to do with play: two soaks of different lengths are timed, and the
// speed is the difference of their machine times over the difference of their host
// times.
void BM_HeadlessSoak(benchmark::State& state) {
  double machineSeconds = 0, hostSeconds = 0;
  for (auto _ : state) {
    double machine[2] = {}, host[2] = {};
    const uint64_t events[2] = {2000, 22000};
    for (int i = 0; i < 2; ++i) {
      tx::soak::SoakOptions o;
      o.events = events[i];
      const auto start = std::chrono::steady_clock::now();
      tx::soak::SoakReport r = tx::soak::runSoak(o);
      host[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      machine[i] = double(r.machineMs) / 1e3;
      if (!r.ok()) {
        state.SkipWithError(r.failure.c_str());
        return;
      }
    }
    machineSeconds += machine[1] - machine[0];
    hostSeconds += host[1] - host[0];
  }
  state.counters["machine_s"] = machineSeconds / double(state.iterations());
  state.counters["x_real_time"] = machineSeconds / hostSeconds;
}
BENCHMARK(BM_HeadlessSoak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

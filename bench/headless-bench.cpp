// Headless speed: machine time over host time for a scripted play (power-on, a new
// 9 x 9 game, moves, the hint view on and off, the exit back to the prompt) and for a
// stretch of the soak's random play (20,000 events). The anchor is real time: 1000 means a thousand
// seconds of machine time a second. The scripted play is also run as a user or a test
// suite runs it, `tesserix --headless --script` as a process of its own, timed from its
// start to the end of its exit, beside the CPU time the process took.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// One scripted play on a machine in this process, timed from the machine's making to its
// power-off.
struct Played {
  int code = 0;
  std::string failure;
  double machineSeconds = 0, hostSeconds = 0;
};
Played playHere(const tx::machine::MachineConfig& config, const tx::host::ParsedScript& script) {
  const auto start = std::chrono::steady_clock::now();
  tx::machine::Machine m(config);
  tx::driver::registerPtrdrv(m);
  tx::game::registerTesserix(m);
  tx::host::ScriptPlayer player(m, script.lines);
  tx::host::HeadlessHost host(m, player, nullptr, 900'000'000);
  m.setHost(&host);
  const int code = m.run({"PTRDRV", "TESSERIX"});
  m.setHost(nullptr);
  return {code, player.failure(), double(m.clock.now()) / 1e6,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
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
    const Played played = playHere(config, script);
    hostSeconds += played.hostSeconds;
    machineSeconds += played.machineSeconds;
    if (played.code != 0 || !played.failure.empty()) {
      state.SkipWithError(("the scripted play failed: " + played.failure).c_str());
      return;
    }
  }
  state.counters["machine_s"] = machineSeconds / double(state.iterations());
  state.counters["x_real_time"] = machineSeconds / hostSeconds;
}
BENCHMARK(BM_HeadlessScriptedPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

extern "C" char** environ;

// The whole process: spawned, played, ended and reaped. The machine time is the scripted
// play's, the same in every run; the wall time runs from the spawn to the reaping.
void BM_HeadlessProcess(benchmark::State& state) {
  const auto drive = benchDrive();
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string tesserix = (self / "tesserix").string();
  const auto scriptFile = std::filesystem::temp_directory_path() / "tesserix-bench-play.script";
  std::ofstream(scriptFile) << kPlay;
  tx::machine::MachineConfig config;
  config.drives.push_back({'A', drive});
  const double machineSeconds = playHere(config, tx::host::parseScript(kPlay)).machineSeconds;
  std::vector<std::string> args{tesserix, "--headless", "--drive", "A=" + drive.string(), "--script",
                                scriptFile.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<double> walls, cpus;
  for (auto _ : state) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    rusage use{};
    if (spawned != 0 || ::wait4(pid, &status, 0, &use) != pid) {
      state.SkipWithError(("cannot run " + tesserix).c_str());
      return;
    }
    walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpus.push_back(double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the scripted play as a process failed");
      return;
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> ratio;
  for (size_t i = 0; i < walls.size(); ++i) ratio.push_back(walls[i] / std::max(cpus[i], 1e-6));
  state.counters["machine_s"] = machineSeconds;
  state.counters["x_real_time"] = machineSeconds / median(walls);
  state.counters["wall_ms"] = median(walls) * 1e3;
  state.counters["cpu_ms"] = median(cpus) * 1e3;
  std::sort(ratio.begin(), ratio.end());
  state.counters["wall_over_cpu_p90"] = ratio[ratio.size() * 9 / 10];
  state.SetLabel("median of " + std::to_string(walls.size()) + " runs; drive in " + drive.parent_path().string());
}
BENCHMARK(BM_HeadlessProcess)->Unit(benchmark::kMillisecond)->Iterations(40);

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

#include "machine/machine.h"

#include <algorithm>

#include "machine/board.h"
#include "machine/core/cost.h"

namespace tx::machine {

Machine::Machine(MachineConfig config) : config_(std::move(config)) {
  for (uint32_t n = 0; n < 256; ++n) memory.writeFar(n * 4, Cpu::kDummyIret);
  // Native code needs a stack only for interrupt and call frames: 0060:0000-0A00.
  cpu.regs.ss = 0x0060;
  cpu.regs.sp = 0x0A00;
  pic.onWindow = [this] { interruptWindow(); };
  bios.install();
  dos.install();
  for (const auto& d : config_.drives) {
    if (d.folder.empty())
      dos.setNoMedium(d.letter);
    else
      dos.mapDrive(d.letter, d.folder);
  }
  wireBoard(*this);
  registerBuiltinPrograms(*this);
}

Machine::~Machine() = default;

// A CPU busy for `us` takes an interrupt at the next instruction after its line rises,
// so the stretch is cut at every device event and the interrupts it lets through are
// taken at that event's time. The time their routines take delays the rest of the
// stretch, as it would delay the interrupted program.
void Machine::spend(uint64_t us) {
  uint64_t end = clock.now() + us;
  for (uint64_t at = clock.nextEventTime(); at <= end; at = clock.nextEventTime()) {
    clock.advanceTo(at);
    uint64_t before = clock.now();
    interruptWindow();
    end += clock.now() - before;
  }
  clock.advanceTo(end);
  interruptWindow();
}

void Machine::takeInterrupts() {
  while (cpu.regs.interruptsEnabled()) {
    auto vec = pic.acknowledge();
    if (!vec) break;
    cpu.interrupt(*vec);
  }
}

void Machine::hostTurn(bool idle) {
  ++hostTurns_;
  host_->onPoll(idle);
}

bool Machine::pollKeyboard() {
  if (host_ && cpu.guestDepth() == 0) hostTurn(!keyboard.hasKey());
  interruptWindow();
  bool has = keyboard.hasKey();
  spend(has ? cost::kKeyRead : cost::kKeyPoll);
  return keyboard.hasKey();
}

uint64_t Machine::skipQuietPolls(uint64_t max, uint64_t costUs, uint64_t deadline) {
  if (max == 0 || costUs == 0 || pic.anyRequest()) return 0;
  const uint64_t t = clock.now();
  // The k-th poll (from 0) ends at t + (k + 1) * cost, which must stay below both.
  const uint64_t limit = std::min(clock.nextEventTime(), deadline);
  if (limit <= t + costUs) return 0;
  uint64_t n = std::min(max, (limit - t - 1) / costUs);
  HostLink* host = cpu.guestDepth() == 0 ? host_ : nullptr;
  if (host) {
    // ... and starts at t + k * cost, which must stay below the host's quiet time.
    const uint64_t quiet = host->quietUntil();
    if (quiet <= t) return 0;
    n = std::min(n, (quiet - t + costUs - 1) / costUs);
  }
  if (n == 0) return 0;
  clock.advanceTo(t + n * costUs);
  if (host) host->onQuietPolls(n);
  return n;
}

void Machine::trace(const std::string& line) {
  if (host_) host_->onTrace(clock.now() / 1000, line);
}

int Machine::run(const std::vector<std::string>& commands) {
  pendingCommands = commands;
  try {
    dos.exec("COMMAND.COM", "");
  } catch (const PowerOff& off) {
    return off.exitCode;
  }
  return 0;
}

}  // namespace tx::machine

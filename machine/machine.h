#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/devices/beeper.h"
#include "machine/bios/bios.h"
#include "machine/core/clock.h"
#include "machine/core/cpu.h"
#include "machine/devices/device.h"
#include "machine/devices/display.h"
#include "machine/dos/dos.h"
#include "machine/host-link.h"
#include "machine/core/io-bus.h"
#include "machine/devices/keyboard.h"
#include "machine/core/memory.h"
#include "machine/devices/mouse-feed.h"
#include "machine/core/pic.h"
#include "machine/programs/programs.h"
#include "machine/devices/text-screen.h"

namespace tx::machine {

struct MachineConfig {
  struct DriveMap {
    char letter = 'A';
    std::filesystem::path folder;  // empty: no medium
  };
  std::vector<DriveMap> drives;  // A is the boot drive
  MouseKind mouse = MouseKind::Bus;
  // Local date and time at power-on, as broken-down fields.
  std::tm bootTime{};
  // Time runs at the pace of the host (windowed) or as fast as the host allows.
  bool virtualTime = true;
  // "NAME=VALUE" strings every program's environment holds after COMSPEC, as SET lines
  // of AUTOEXEC.BAT leave them.
  std::vector<std::string> environment;
};

// The emulated PC-9801 with MS-DOS.
class Machine {
 public:
  explicit Machine(MachineConfig config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }

  Display display;
  Memory memory{display};
  Clock clock;
  IoBus io;
  PicPair pic;
  Cpu cpu{*this};
  Keyboard keyboard{*this};
  Beeper beeper{*this};
  TextScreen text{*this};
  Bios bios{*this};
  Dos dos{*this};
  ProgramRegistry programs;
  MouseFeed mouseFeed;

  // Takes a chip the board has put on the machine (machine/board.cpp).
  template <class T>
  T& adopt(std::unique_ptr<T> dev) {
    T& ref = *dev;
    devices_.push_back(std::move(dev));
    return ref;
  }
  // The first added device of type T, or nullptr (tests reach the hardware this way).
  template <class T>
  T* findDevice() {
    for (auto& d : devices_)
      if (auto* p = dynamic_cast<T*>(d.get())) return p;
    return nullptr;
  }

  void setHost(HostLink* host) { host_ = host; }
  HostLink* host() const { return host_; }

  // Charges machine time for work done, then opens an interrupt window.
  void spend(uint64_t us);
  // Delivers every interrupt that may be taken now (IF set, line unmasked and not
  // blocked by one in service).
  void interruptWindow() {
    if (pic.anyRequest()) takeInterrupts();  // most windows find nothing requested
  }
  // A poll of the running program: the host's turn (when no guest routine is active)
  // and an interrupt window; the caller charges its own cost. For keyboard polls use
  // pollKeyboard(), which charges the key poll's.
  void poll() {
    if (host_ && cpu.guestDepth() == 0) hostTurn(false);
    interruptWindow();
  }
  // How many turns the host has had: between two, no host time passes that the
  // program could tell from.
  uint64_t hostTurns() const { return hostTurns_; }
  // A keyboard poll: gives the host its turn (idle when no key is waiting) and reports
  // whether a key is waiting now.
  bool pollKeyboard();
  // Passes over up to `max` polls of a wait loop, each a poll() and a spend(costUs),
  // that would change nothing but the time: no interrupt requested, no device event
  // and no `deadline` of the caller's own reached by a poll's end, the host quiet at
  // its start. Returns how many were passed over; time stands after the last.
  uint64_t skipQuietPolls(uint64_t max, uint64_t costUs, uint64_t deadline);

  // A line of the trace at the current machine time.
  void trace(const std::string& line);

  // Powers on: installs BIOS and DOS, then runs COMMAND.COM with the given command
  // lines queued as if typed at the prompt. Returns the exit code when the machine is
  // powered off (EXIT, or a host's PowerOff).
  int run(const std::vector<std::string>& commands);
  // Lines queued for the command interpreter's prompt (run() fills it).
  std::vector<std::string> pendingCommands;

 private:
  void takeInterrupts();

  MachineConfig config_;
  HostLink* host_ = nullptr;
  uint64_t hostTurns_ = 0;
  void hostTurn(bool idle);
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace tx::machine

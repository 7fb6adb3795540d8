#pragma once
// The rigs every kind of test stands on, shared by the unit tests, the hardening tests and
// the fuzz targets (so nothing here needs GoogleTest): a temporary drive folder, a
// machine set up as a test wants it, a game over it, and the pointer driver resident.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "machine/machine.h"
#include "pictures/formats/planes.h"
#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::testsupport {

// A folder of its own under the system's temporary folder, removed with everything in it
// when this goes away.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "tx-");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Files of a drive folder, as a test writes and reads them behind the machine's back.
void writeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);
void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);

// 2026-12-23 10:00:00, the day every test's machine wakes up on.
std::tm testDay();

struct MachineOptions {
  bool driveB = false;  // a drive B with no medium
  machine::MouseKind mouse = machine::MouseKind::None;
  bool clock = true;    // boot at testDay(); otherwise at the zero date
};
machine::MachineConfig configFor(const std::filesystem::path& driveA, const MachineOptions& o = {});

// A machine whose drive A is a fresh temporary folder, with a platform and a game (the
// game's own commands) over it.
struct GameRig {
  explicit GameRig(const MachineOptions& o = {}, std::string_view prefix = "tx-game-");

  TempFolder dir;
  const std::filesystem::path folder = dir.path();
  machine::Machine m;
  platform::Platform p{m};
  game::Game g;

  // The state start-up leaves before the title: tables, defaults, menu texts, drives.
  void startUpTables();

  void writeFile(const std::string& name, std::span<const uint8_t> bytes) const;
  void writeFile(const std::string& name, std::string_view bytes) const;
  void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    writeFile(name, std::span<const uint8_t>(bytes));
  }
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;

  // The colour of a pixel of a graphics page, and a page's picture area.
  int pixel(int page, int x, int y) const;
  game::PlaneImage pictureArea(int page) const;
};

// A machine with the pointer driver resident in a memory block of its own, as its
// installer leaves it, without going through the command interpreter.
struct DriverRig {
  explicit DriverRig(machine::MouseKind kind = machine::MouseKind::Bus);

  machine::Machine m;
  uint16_t seg = 0;

  // INT 33h with these registers, as a program issues it; the registers after it.
  machine::Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
                     uint16_t di = 0, uint16_t es = 0);
  driver::Driver drv() { return driver::Driver(m, seg); }
  // Lets machine time pass in steps of a millisecond, as a polling program does.
  void wait(int ms);
};

}  // namespace tx::testsupport

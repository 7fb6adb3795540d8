/*
 * Builds the machines tests run on and gives tests direct access to their files, pixels and
 * registers. A temporary host folder becomes drive A, and the game rig stacks a platform and a
 * game over that machine. Its constructor leaves the game's tables unset, so a test that needs
 * them calls startUpTables first. The driver rig has no drive folder: it installs the driver in a
 * DOS memory block and reaches it through INT 33h.
 */
#include "support/rigs.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "driver/installer.h"
#include "driver/layout.h"
#include "shell/menu-dispatch.h"
#include "shell/menu-texts.h"
#include "shell/start-up.h"
#include "ui/file-list.h"

namespace tx::testsupport {

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp overwrites the X's in place with a unique suffix, so the pattern has to be a writable
  // string and holds the real path only afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::tm testDay() {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 23;
  t.tm_hour = 10;
  return t;
}

machine::MachineConfig configFor(const std::filesystem::path& driveA, const MachineOptions& o) {
  machine::MachineConfig c;
  c.drives.push_back({'A', driveA});
  if (o.driveB) c.drives.push_back({'B', {}});
  c.mouse = o.mouse;
  if (o.clock) c.bootTime = testDay();
  return c;
}

// Members initialise in declaration order: dir makes the folder, folder copies its path, then m
// can use it. Destruction runs in reverse, so the folder outlives the machine.
GameRig::GameRig(const MachineOptions& o, std::string_view prefix)
    : dir(prefix), m(configFor(folder, o)), g(p, game::DefaultCommands()) {}

void GameRig::startUpTables() {
  game::AllocateTables(g);
  game::SetDefaults(g);
  game::ReadMenuTexts(g);
  game::BuildDriveList(g, game::DriveCount(g));
}

void GameRig::writeFile(const std::string& name, std::span<const uint8_t> bytes) const {
  testsupport::writeFile(folder / name, bytes);
}
void GameRig::writeFile(const std::string& name, std::string_view bytes) const {
  testsupport::writeFile(folder / name, bytes);
}
std::string GameRig::readFile(const std::string& name) const { return testsupport::readFile(folder / name); }
bool GameRig::exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

int GameRig::pixel(int page, int x, int y) const {
  int c = 0;
  // Each plane gives one bit of the colour, leftmost pixel in the top bit. For x = 10, y = 2 that
  // is byte 161, shifted right by 5.
  for (int pl = 0; pl < 4; ++pl) c |= (m.display.plane(page, pl)[y * 80 + x / 8] >> (7 - x % 8) & 1) << pl;
  return c;
}

game::PlaneImage GameRig::pictureArea(int page) const {
  game::PlaneImage screen = game::PlaneImage::blank(game::kScreenWidth, game::kScreenHeight);
  for (int pl = 0; pl < 4; ++pl) {
    const uint8_t* d = m.display.plane(page, pl);
    screen.plane[size_t(pl)].assign(d, d + game::kPlaneBytes);
  }
  return game::pictureAreaOf(screen);
}

namespace {
machine::MachineConfig withMouse(machine::MouseKind kind) {
  machine::MachineConfig c;
  c.mouse = kind;
  return c;
}
}  // namespace

DriverRig::DriverRig(machine::MouseKind kind) : m(withMouse(kind)) {
  // DOS hands out memory in 16-byte paragraphs, hence the division.
  const auto block = m.dos.allocate(driver::layout::kResidentBytes / 16);
  if (!block.ok()) throw std::runtime_error("rig: no memory for the driver");
  seg = block.value;
  driver::Driver d(m, seg);
  d.writeLoadImage();
  if (!driver::installResident(m, seg, kind == machine::MouseKind::Serial ? driver::Kind::Serial : driver::Kind::Bus))
    throw std::runtime_error("rig: the driver did not install");
}

machine::Regs DriverRig::call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di,
                              uint16_t es) {
  // A reference to the live registers: those not set here keep what the previous call left.
  machine::Regs& r = m.cpu.regs;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.si = si;
  r.di = di;
  r.es = es;
  m.cpu.interrupt(0x33);
  return m.cpu.regs;
}

void DriverRig::wait(int ms) {
  for (int i = 0; i < ms; ++i) m.spend(1000);
}

}  // namespace tx::testsupport

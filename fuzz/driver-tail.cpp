// The driver's command line: any tail, given to PTRDRV.COM twice (installing, then
// updating or removing the copy the first run left).
#include <string>

#include "driver/installer.h"
#include "driver/ptrdrv.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/input.h"
#include "machine/machine.h"

namespace tx::fuzz {

namespace {
void checkResident(machine::Machine& m, const std::string& after) {
  const auto seg = driver::findResident(m);
  if (!seg) return;
  // A copy that is found answers INT 33h function 0 as a driver.
  machine::Regs& r = m.cpu.regs;
  r.ax = 0;
  m.cpu.interrupt(0x33);
  require(m.cpu.regs.ax == 0xFFFF && m.cpu.regs.bx == 2, "a resident copy does not answer after " + after);
}
}  // namespace

// Byte 0: the mouse (bus, serial or none); then the two tails, split at the first 0.
void runDriverTail(std::span<const uint8_t> input) {
  Input in(input);
  const int kind = in.range(0, 2);
  const std::string rest = asText(in.rest());
  const size_t cut = rest.find('\0');
  const std::string first = rest.substr(0, std::min<size_t>(cut, 126));
  const std::string second = cut == std::string::npos ? std::string() : rest.substr(cut + 1, 126);

  const driver::Options o = driver::parseTail(first);
  require(o.sensX == driver::Options::kNotGiven || (o.sensX >= 0 && o.sensX <= 100) || o.error,
          "tail: sensitivity outside 0..100 accepted");

  machine::MachineConfig c;
  c.mouse = kind == 0 ? machine::MouseKind::Bus : kind == 1 ? machine::MouseKind::Serial : machine::MouseKind::None;
  machine::Machine m(c);
  driver::registerPtrdrv(m);
  for (const std::string* tail : {&first, &second}) {
    const auto r = m.dos.exec("PTRDRV.COM", " " + *tail);
    require(r.ok() && r.value == 0, "the driver did not end with code 0 for tail \"" + *tail + "\"");
    checkResident(m, "tail \"" + *tail + "\"");
  }
}

std::vector<Bytes> seedsDriverTail() {
  using namespace std::literals;
  std::vector<Bytes> out;
  for (std::string_view s : {"\0"sv, "\0/B /S50,50,50\0/OFF"sv, "\1/C\0/H10 /V20"sv, "\0/D\0OFF"sv, "\2/B\0/S101,-1,x"sv})
    out.push_back(asBytes(s));
  return out;
}

}  // namespace tx::fuzz

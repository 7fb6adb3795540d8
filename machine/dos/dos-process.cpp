// Running programs: environment, PSP, exit and staying resident.
#include <algorithm>

#include "machine/dos/dos-impl.h"
#include "machine/machine.h"

namespace tx::machine {

namespace {

// The least memory a program is started in: its PSP and a little room.
constexpr uint16_t kMinProgramParagraphs = 0x0020;
// DOS keeps at least the PSP's first 96 bytes of a program that stays resident.
constexpr uint16_t kMinResidentParagraphs = 6;
constexpr size_t kMaxTail = 126;

}  // namespace

DosResult<uint8_t> Dos::exec(std::string_view program, std::string_view tail) {
  Impl& d = *impl_;
  // "A:PROG", "A:\PROG.COM": the programs live in the root of the boot drive.
  std::string_view name = program;
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  if (name.size() >= 2 && name[1] == ':') {
    if (((name[0] | 0x20) - 'a') != bootDrive()) return {0, DosError::FileNotFound};
    name.remove_prefix(2);
    if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  }
  if (!dosname::parse(name, false).ok()) return {0, DosError::FileNotFound};
  const ProgramRegistry::Entry* entry = m_.programs.find(std::string(name));
  if (!entry) return {0, DosError::FileNotFound};
  const std::string progName = dosname::upper(entry->name);

  // The environment, as DOS 3 lays it out: strings, an empty one, a count of 1 and
  // the program's own path.
  std::string env = "COMSPEC=A:\\COMMAND.COM";
  env += '\0';
  for (const std::string& variable : m_.config().environment) {
    env += variable;
    env += '\0';
  }
  env += '\0';
  env += '\x01';
  env += '\0';
  env += std::string(1, char('A' + bootDrive())) + ":\\" + progName;
  env += '\0';
  auto envSeg = d.allocateFor(uint16_t((env.size() + 15) / 16), Impl::kSystemOwner);
  if (!envSeg.ok()) return {0, envSeg.error};
  // A program gets the largest free block, as DOS gives it to a .COM program, or what
  // its header asks for.
  const uint16_t wanted = entry->memoryParagraphs();
  uint16_t size = largestFree();
  if (wanted != 0 && size >= wanted) size = wanted;
  if (size < std::max(kMinProgramParagraphs, wanted)) {
    free(envSeg.value);
    return {0, DosError::InsufficientMemory};
  }
  auto pspSeg = d.allocateFor(size, Impl::kSystemOwner);
  if (!pspSeg.ok()) {
    free(envSeg.value);
    return {0, pspSeg.error};
  }
  const uint16_t psp = pspSeg.value;
  for (uint16_t seg : {envSeg.value, psp}) {
    m_.memory.write16(uint16_t(seg - 1), 1, psp);
    d.setOwnerName(seg, progName);
  }
  for (size_t i = 0; i < env.size(); ++i) m_.memory.write8(envSeg.value, uint16_t(i), uint8_t(env[i]));

  // The PSP.
  auto& mem = m_.memory;
  for (uint16_t i = 0; i < 256; ++i) mem.write8(psp, i, 0);
  mem.write8(psp, 0x00, 0xCD);  // INT 20h
  mem.write8(psp, 0x01, 0x20);
  mem.write16(psp, 0x02, uint16_t(psp + size));  // first paragraph past the block
  mem.writeFar(linearOf(psp, 0x0A), getVector(0x22));
  mem.writeFar(linearOf(psp, 0x0E), getVector(0x23));
  mem.writeFar(linearOf(psp, 0x12), getVector(0x24));
  mem.write16(psp, 0x16, d.psp ? d.psp : psp);  // parent
  static constexpr uint8_t kJft[5] = {0x01, 0x01, 0x01, 0x00, 0x02};
  for (uint16_t i = 0; i < 20; ++i) mem.write8(psp, uint16_t(0x18 + i), i < 5 ? kJft[i] : 0xFF);
  mem.write16(psp, 0x2C, envSeg.value);
  mem.write16(psp, 0x2E, m_.cpu.regs.sp);
  mem.write16(psp, 0x30, m_.cpu.regs.ss);
  mem.write16(psp, 0x32, 20);
  mem.writeFar(linearOf(psp, 0x34), FarPtr{psp, 0x18});
  mem.writeFar(linearOf(psp, 0x38), FarPtr{0xFFFF, 0xFFFF});
  mem.write8(psp, 0x50, 0xCD);  // INT 21h; RETF
  mem.write8(psp, 0x51, 0x21);
  mem.write8(psp, 0x52, 0xCB);
  for (uint16_t fcb : {uint16_t(0x5C), uint16_t(0x6C)})
    for (uint16_t i = 1; i < 12; ++i) mem.write8(psp, uint16_t(fcb + i), ' ');
  std::string_view t = tail.substr(0, std::min(tail.size(), kMaxTail));
  mem.write8(psp, 0x80, uint8_t(t.size()));
  for (size_t i = 0; i < t.size(); ++i) mem.write8(psp, uint16_t(0x81 + i), uint8_t(t[i]));
  mem.write8(psp, uint16_t(0x81 + t.size()), 0x0D);

  const uint16_t parent = d.psp;
  const FarPtr parentDta = d.dta;
  const Regs savedRegs = m_.cpu.regs;
  d.psp = psp;
  d.dta = FarPtr{psp, 0x80};

  std::string_view shown = t;
  while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t')) shown.remove_prefix(1);
  m_.trace("exec " + progName + " " + std::string(shown));

  ProgramContext ctx{m_, psp, progName, std::string(t)};
  ProgramExit how;
  try {
    how.code = uint8_t(entry->main(ctx));
  } catch (const ProgramExit& e) {
    how = e;
  } catch (...) {
    // Anything else (the machine powering off) goes on to the caller, with DOS back in
    // the parent's state so the machine stays usable.
    d.closeOwnedBy(psp);
    d.freeOwnedBy(psp);
    d.psp = parent;
    d.dta = parentDta;
    m_.cpu.regs = savedRegs;
    throw;
  }
  m_.trace("exit " + progName + " " + std::to_string(how.code));

  if (how.stayResident) {
    // Everything the program owns stays; only its PSP block shrinks to what it keeps.
    resize(psp, std::max(how.residentParagraphs, kMinResidentParagraphs));
  } else {
    d.closeOwnedBy(psp);
    d.freeOwnedBy(psp);
  }
  setVector(0x22, mem.readFar(linearOf(psp, 0x0A)));
  setVector(0x23, mem.readFar(linearOf(psp, 0x0E)));
  setVector(0x24, mem.readFar(linearOf(psp, 0x12)));

  d.psp = parent;
  d.dta = parentDta;
  m_.cpu.regs = savedRegs;
  d.lastCode = how.code;
  d.lastType = how.stayResident ? 3 : 0;
  return {how.code};
}

void Dos::terminate(uint8_t code) { throw ProgramExit{code, false, 0}; }

void Dos::keepResident(uint8_t code, uint16_t paragraphs) { throw ProgramExit{code, true, paragraphs}; }

uint16_t Dos::currentPsp() const { return impl_->psp; }
uint8_t Dos::lastExitCode() const { return impl_->lastCode; }
uint8_t Dos::lastExitType() const { return impl_->lastType; }

}  // namespace tx::machine

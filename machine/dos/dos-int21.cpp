// INT 21h: the register interface over the C++ API. Errors come back with CF set and
// the DOS error code in AX.
#include <vector>

#include "machine/dos/dos-impl.h"
#include "machine/machine.h"

namespace tx::machine {

namespace {

// Dispatches on AH, turning register operands into calls on Dos and writing the results to
// registers or emulated memory. Names come in through readAsciz, which stops at a zero byte or
// after its maximum. A search keeps its state in the caller's DTA: 4Eh stores drive, pattern,
// attributes and found name there, and 4Fh rebuilds the search from them. Services that can fail
// finish through done or fail, while the console, clock and vector services leave CF as it was.
std::string readAsciz(const Memory& mem, uint16_t seg, uint16_t off, size_t max = 128) {
  std::string s;
  uint32_t at = linearOf(seg, off);
  for (size_t i = 0; i < max; ++i) {
    uint8_t c = mem.read8(uint32_t(at + i));
    if (!c) break;
    s += char(c);
  }
  return s;
}

// The pattern must hold 11 packed bytes. The name field at 1Eh has 13 bytes and takes at most 12,
// so the zero fill below also ends the name.
void writeFindRecord(Memory& mem, FarPtr dta, const Dos::FindEntry& e, uint8_t drive,
                     const std::string& packedPattern, uint8_t attributes) {
  uint32_t at = dta.linear();
  // The reserved part holds what a find-next needs: drive, pattern, attributes.
  for (uint32_t i = 0; i < 0x2B; ++i) mem.write8(at + i, 0);
  // Stored one-based, so a zeroed DTA is refused by 4Fh instead of passing as drive 0.
  mem.write8(at, uint8_t(drive + 1));
  for (uint32_t i = 0; i < 11; ++i) mem.write8(at + 1 + i, uint8_t(packedPattern[i]));
  mem.write8(at + 12, attributes);
  mem.write8(at + 0x15, e.attributes);
  mem.write16(at + 0x16, e.time);
  mem.write16(at + 0x18, e.date);
  mem.write16(at + 0x1A, uint16_t(e.size));
  mem.write16(at + 0x1C, uint16_t(e.size >> 16));
  for (uint32_t i = 0; i < e.name.size() && i < 12; ++i) mem.write8(at + 0x1E + i, uint8_t(e.name[i]));
}

}  // namespace

// The registers are used by reference, so a nested call or a child program works on the same set.
// Whatever a case must return has to be in place before or after done accordingly, since an error
// overwrites AX.
void Dos::int21h() {
  Regs& r = m_.cpu.regs;
  Memory& mem = m_.memory;
  auto ok = [&] { r.setCarry(false); };
  auto fail = [&](DosError e) {
    r.ax = uint16_t(e);
    r.setCarry(true);
  };
  auto done = [&](DosError e) { e == DosError::None ? ok() : fail(e); };
  auto charOut = [&](uint8_t c) { print(std::string_view(reinterpret_cast<const char*>(&c), 1)); };

  switch (r.ah()) {
    case 0x01: r.setAl(readChar(true)); break;
    case 0x02: charOut(r.dl()); break;
    case 0x06:
      if (r.dl() == 0xFF) {
        auto c = readCharNoWait();
        r.setAl(c.value_or(0));
        // ZF tells "no key" apart from a key whose code is 0, since AL is 0 in both cases.
        r.flags = c ? uint16_t(r.flags & ~Regs::ZF) : uint16_t(r.flags | Regs::ZF);
      } else {
        charOut(r.dl());
      }
      break;
    case 0x07:
    case 0x08: r.setAl(readChar(false)); break;
    case 0x09: {
      std::string s;
      uint32_t at = linearOf(r.ds, r.dx);
      // The limit ends the scan when no '$' turns up. The address runs on linearly and does not
      // wrap at the end of the segment.
      for (uint32_t i = 0; i < 0xFFFF; ++i) {
        uint8_t c = mem.read8(at + i);
        if (c == '$') break;
        s += char(c);
      }
      print(s);
      break;
    }
    case 0x0A: {
      uint32_t at = linearOf(r.ds, r.dx);
      uint8_t max = mem.read8(at);
      // Zero must stop here: max - 1 would be -1, a huge size_t. A maximum of 10 asks for 9
      // characters, leaving room for the carriage return, which the count at +1 leaves out.
      if (max == 0) break;
      std::string line = readLine(size_t(max - 1));
      mem.write8(at + 1, uint8_t(line.size()));
      for (size_t i = 0; i < line.size(); ++i) mem.write8(uint32_t(at + 2 + i), uint8_t(line[i]));
      mem.write8(uint32_t(at + 2 + line.size()), 0x0D);
      break;
    }
    case 0x0B: r.setAl(m_.pollKeyboard() ? 0xFF : 0x00); break;
    case 0x0C: {
      flushKeyboard();
      uint8_t then = r.al();
      if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
        // The nested call dispatches on AH, so the chosen function goes there and 0Ch is put back
        // afterwards. 0Ch is not among the accepted values, so the nesting is one level deep.
        r.setAh(then);
        int21h();
        r.setAh(0x0C);
      }
      break;
    }
    case 0x0E: r.setAl(selectDrive(r.dl())); break;
    case 0x19: r.setAl(currentDrive()); break;
    case 0x1A: setDta({r.ds, r.dx}); break;
    case 0x25: setVector(r.al(), {r.ds, r.dx}); break;
    case 0x2A: {
      DateTime t = now();
      r.cx = uint16_t(t.year);
      r.setDh(uint8_t(t.month));
      r.setDl(uint8_t(t.day));
      r.setAl(uint8_t(t.weekday));
      break;
    }
    case 0x2C: {
      DateTime t = now();
      r.setCh(uint8_t(t.hour));
      r.setCl(uint8_t(t.minute));
      r.setDh(uint8_t(t.second));
      r.setDl(uint8_t(t.hundredths));
      break;
    }
    case 0x2F: {
      FarPtr p = dta();
      r.es = p.seg;
      r.bx = p.off;
      break;
    }
    case 0x30:
      // AL carries the major version 3 and AH the minor, 1Eh = 30.
      r.ax = 0x1E03;  // 3.30
      r.bx = 0;
      r.cx = 0;
      break;
    // keepResident throws ProgramExit, which exec catches, so control does not run on into 35h.
    case 0x31: keepResident(r.al(), r.dx);
    case 0x35: {
      FarPtr p = getVector(r.al());
      r.es = p.seg;
      r.bx = p.off;
      break;
    }
    case 0x3C: {
      auto h = create(readAsciz(mem, r.ds, r.dx), r.cx);
      if (h.ok()) r.ax = h.value;
      done(h.error);
      break;
    }
    case 0x3D: {
      auto h = open(readAsciz(mem, r.ds, r.dx), r.al());
      if (h.ok()) r.ax = h.value;
      done(h.error);
      break;
    }
    case 0x3E: done(close(r.bx)); break;
    case 0x3F: {
      std::vector<uint8_t> buf(r.cx);
      auto n = read(r.bx, buf);
      // Only the bytes reported as read are copied, so memory past a short read keeps its
      // contents.
      mem.writeBlock(linearOf(r.ds, r.dx), std::span<const uint8_t>(buf.data(), n.value));
      if (n.ok()) r.ax = n.value;
      done(n.error);
      break;
    }
    case 0x40: {
      std::vector<uint8_t> buf(r.cx);
      mem.readBlock(linearOf(r.ds, r.dx), buf);
      auto n = write(r.bx, buf);
      if (n.ok()) r.ax = n.value;
      done(n.error);
      break;
    }
    case 0x41: done(remove(readAsciz(mem, r.ds, r.dx))); break;
    case 0x42: {
      // CX:DX is one signed distance: FFFF:FFF0 moves 16 bytes back. The new position returns in
      // DX:AX.
      auto p = seek(r.bx, int32_t((uint32_t(r.cx) << 16) | r.dx), r.al());
      if (p.ok()) {
        r.ax = uint16_t(p.value);
        r.dx = uint16_t(p.value >> 16);
      }
      done(p.error);
      break;
    }
    case 0x47: {
      auto dir = currentDirectory(r.dl());
      if (dir.ok()) {
        // The path below the root, without drive and leading backslash.
        std::string below = dir.value.substr(3);
        // For the root nothing is left and only the closing zero is written. Offsets wrap within
        // DS.
        for (size_t i = 0; i < below.size(); ++i) mem.write8(r.ds, uint16_t(r.si + i), uint8_t(below[i]));
        mem.write8(r.ds, uint16_t(r.si + below.size()), 0);
        r.ax = 0x0100;
      }
      done(dir.error);
      break;
    }
    case 0x48: {
      auto seg = allocate(r.bx);
      if (seg.ok()) {
        r.ax = seg.value;
      } else {
        // On failure the value is the largest free block in paragraphs, or 0 if the arena is
        // damaged. Asking for FFFFh is thus a way to learn what is free.
        r.bx = seg.value;
      }
      done(seg.error);
      break;
    }
    case 0x49: done(free(r.es)); break;
    case 0x4A: {
      auto seg = resize(r.es, r.bx);
      if (!seg.ok()) r.bx = seg.value;
      done(seg.error);
      break;
    }
    case 0x4B: {
      if (r.al() != 0) {
        fail(DosError::InvalidFunction);
        break;
      }
      std::string name = readAsciz(mem, r.ds, r.dx);
      // Only the far pointer to the command tail is taken from the parameter block; exec builds
      // the environment itself.
      FarPtr tailPtr = mem.readFar(linearOf(r.es, uint16_t(r.bx + 2)));
      std::string tail;
      uint8_t n = mem.read8(tailPtr.linear());
      for (uint32_t i = 0; i < n && i < 127; ++i) tail += char(mem.read8(tailPtr.linear() + 1 + i));
      // The child runs to its end inside this call. exec restores the parent's registers before
      // returning, so done sets the parent's CF.
      auto code = exec(name, tail);
      done(code.error);
      break;
    }
    // terminate throws as well, so 4Dh is not reached from here.
    case 0x4C: terminate(r.al());
    // The type goes to AH and the code to AL: a program that stayed resident with code 5 gives
    // 0305h. Reading them does not clear them.
    case 0x4D: r.ax = uint16_t((lastExitType() << 8) | lastExitCode()); break;
    case 0x4E: {
      Impl::Search s;
      DosError e = impl_->startSearch(readAsciz(mem, r.ds, r.dx), uint8_t(r.cx), s);
      if (e != DosError::None) {
        fail(e);
        break;
      }
      auto f = impl_->continueSearch(s);
      if (f.ok()) writeFindRecord(mem, dta(), f.value, s.drive, s.pattern, s.attributes);
      done(f.error);
      break;
    }
    case 0x4F: {
      uint32_t at = dta().linear();
      uint8_t drive = mem.read8(at);
      // The record lies in program memory and may hold anything; the check keeps the drive within
      // the 26 table entries.
      if (drive < 1 || drive > 26) {
        fail(DosError::NoMoreFiles);
        break;
      }
      Impl::Search s;
      s.drive = uint8_t(drive - 1);
      for (uint32_t i = 0; i < 11; ++i) s.pattern += char(mem.read8(at + 1 + i));
      s.attributes = mem.read8(at + 12);
      // readAsciz wants segment and offset, so the linear address is split: 12345h becomes
      // 1234h:0005h, and the name is read at offset 23h. This name is where the search resumes.
      s.last = readAsciz(mem, uint16_t(at >> 4), uint16_t((at & 15) + 0x1E), 13);
      auto f = impl_->continueSearch(s);
      // Rewriting the record moves the resume point to the new name. A failed search leaves the
      // DTA untouched.
      if (f.ok()) writeFindRecord(mem, dta(), f.value, s.drive, s.pattern, s.attributes);
      done(f.error);
      break;
    }
    case 0x51:
    case 0x62: r.bx = currentPsp(); break;
    case 0x56:
      done(rename(readAsciz(mem, r.ds, r.dx), readAsciz(mem, r.es, r.di)));
      break;
    default: fail(DosError::InvalidFunction); break;
  }
}

}  // namespace tx::machine

// Running programs: PSP, environment, exit codes, staying resident.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

// Checks PSPs, MCBs and environments by reading emulated memory, as a program would, and not only
// by asking Dos.
class DosProcessTest : public DosTest {
 protected:
  // Registers PROBE.COM running body; returns code unless the body ends the program.
  void probe(std::function<int(ProgramContext&)> body) { m->programs.add("PROBE.COM", std::move(body), 1000); }
  // The MCB is the paragraph just before its block, hence seg - 1. The word at offset 1 is the
  // owner's PSP segment, or 0 when the block is free.
  uint16_t mcbOwner(uint16_t seg) { return m->memory.read16(uint16_t(seg - 1), 1); }
  // The size is in paragraphs and leaves out the MCB itself, so the block ends at seg + size.
  uint16_t mcbSize(uint16_t seg) { return m->memory.read16(uint16_t(seg - 1), 3); }
  // Takes 64 raw bytes, NULs included, and does not stop at the end of the environment; callers
  // cut out the part they compare.
  std::string env(uint16_t seg) {
    std::string s;
    for (uint16_t i = 0; i < 64; ++i) s += char(m->memory.read8(seg, i));
    return s;
  }
};

TEST_F(DosProcessTest, ExecBuildsThePspAndGivesTheExitCode) {
  uint16_t largestBefore = dos().largestFree();
  uint16_t seenPsp = 0, envSeg = 0;
  std::string tail, name, memTail;
  probe([&](ProgramContext& ctx) {
    seenPsp = ctx.psp;
    tail = ctx.tail;
    name = ctx.name;
    Memory& mem = ctx.machine.memory;
    EXPECT_EQ(dos().currentPsp(), ctx.psp);
    EXPECT_EQ(mem.read8(ctx.psp, 0), 0xCD);
    EXPECT_EQ(mem.read8(ctx.psp, 1), 0x20);
    // Word 2 of the PSP is the first segment past the program's block, so it has to agree with the
    // size in the MCB.
    EXPECT_EQ(mem.read16(ctx.psp, 2), ctx.psp + mcbSize(ctx.psp));
    EXPECT_EQ(mcbOwner(ctx.psp), ctx.psp);
    envSeg = mem.read16(ctx.psp, 0x2C);
    EXPECT_EQ(mcbOwner(envSeg), ctx.psp);
    // The text has 22 characters and two NULs follow: one ends the variable, the other the list.
    // The length 24 is given because a plain literal would stop at the first NUL.
    EXPECT_EQ(env(envSeg).substr(0, 24), std::string("COMSPEC=A:\\COMMAND.COM\0\0", 24));
    // The byte at 80h counts the tail without its closing CR. For " /X 12" it is 6, the text fills
    // 81h to 86h and the CR lies at 87h.
    uint8_t len = mem.read8(ctx.psp, 0x80);
    for (uint8_t i = 0; i < len; ++i) memTail += char(mem.read8(ctx.psp, uint16_t(0x81 + i)));
    EXPECT_EQ(mem.read8(ctx.psp, uint16_t(0x81 + len)), 0x0D);
    EXPECT_EQ(dos().dta(), (FarPtr{ctx.psp, 0x80}));
    // The program has most of memory: the next allocation gets little.
    EXPECT_LT(dos().largestFree(), 0x10);
    return 7;
  });
  const Regs before = regs();
  auto r = dos().exec("probe", " /X 12");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 7);
  EXPECT_EQ(dos().lastExitCode(), 7);
  EXPECT_EQ(dos().lastExitType(), 0);
  EXPECT_EQ(name, "PROBE.COM");
  EXPECT_EQ(tail, " /X 12");
  EXPECT_EQ(memTail, " /X 12");
  EXPECT_NE(seenPsp, 0);
  EXPECT_NE(envSeg, 0);
  EXPECT_EQ(dos().currentPsp(), 0);
  EXPECT_EQ(regs().ss, before.ss);
  EXPECT_EQ(regs().sp, before.sp);
  // Equal only if the program's block and its environment were both freed and merged again with
  // the space around them.
  EXPECT_EQ(dos().largestFree(), largestBefore);
  EXPECT_EQ(host.trace, (std::vector<std::string>{"exec PROBE.COM /X 12", "exit PROBE.COM 7"}));
}

TEST_F(DosProcessTest, ProgramsAreFoundByNameWithOrWithoutExtension) {
  probe([](ProgramContext&) { return 3; });
  // A missing extension is filled in, but a given one must match. Wrong drives, paths, wildcards
  // and an empty name all give the same FileNotFound.
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {"probe", true},      {"PROBE.COM", true}, {"Probe.Com", true}, {"a:probe", true},
      {"A:\\PROBE.COM", true}, {"PROBE.EXE", false}, {"B:PROBE", false}, {"..\\PROBE", false},
      {"NOPE", false},      {"", false},          {"PRO*", false},
  };
  for (const auto& c : cases) {
    auto r = dos().exec(c.name, "");
    EXPECT_EQ(r.ok(), c.found) << c.name;
    if (!c.found) {
      EXPECT_EQ(r.error, DosError::FileNotFound) << c.name;
    }
  }
}

// A program finds a variable of its environment by its whole name, the value after the
// first '='; COMSPEC, which DOS puts first, is one of them.
TEST_F(DosProcessTest, AProgramReadsItsEnvironmentByName) {
  // XLANG stands before LANG so that a search for mere text would wrongly give JA. EMPTY must give
  // an empty string, not nullopt, and EQ must keep its second '='.
  config.environment = {"XLANG=JA", "LANG=EN", "PATH=A:\\;B:\\", "EMPTY=", "EQ=a=b"};
  boot();
  std::vector<std::optional<std::string>> seen;
  const std::vector<std::string> names = {"LANG", "PATH", "EMPTY", "EQ", "COMSPEC", "LAN", "XLANG", "lang", "NONE", ""};
  probe([&](ProgramContext& ctx) {
    for (const auto& n : names) seen.push_back(environmentValue(ctx.machine, ctx.psp, n));
    return 0;
  });
  ASSERT_TRUE(dos().exec("PROBE", "").ok());
  const std::vector<std::optional<std::string>> want = {
      "EN", "A:\\;B:\\", "", "a=b", "A:\\COMMAND.COM", std::nullopt, "JA", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(seen, want);
}

TEST_F(DosProcessTest, TerminateInsideAServiceEndsOnlyTheProgram) {
  bool after = false;
  probe([&](ProgramContext& ctx) {
    Regs& r = ctx.machine.cpu.regs;
    r.ax = 0x4C05;
    ctx.machine.cpu.interrupt(0x21);
    // Not reached: AH = 4Ch ends the program from within the interrupt call, so the exit code is
    // the 5 in AL, not the 0 returned below.
    after = true;
    return 0;
  });
  const Regs before = regs();
  auto r = dos().exec("PROBE", "");
  EXPECT_EQ(r.value, 5);
  EXPECT_FALSE(after);
  EXPECT_EQ(regs().sp, before.sp);
  EXPECT_EQ(dos().currentPsp(), 0);
  regs().ax = 0x4D00;
  int21();
  // AL holds the exit code 5 and AH the way the program ended, 0 for a normal end.
  EXPECT_EQ(regs().ax, 0x0005);
}

TEST_F(DosProcessTest, KeepResidentKeepsTheShrunkBlockEnvironmentAndAllocations) {
  uint16_t psp = 0, envSeg = 0, extra = 0;
  probe([&](ProgramContext& ctx) {
    psp = ctx.psp;
    envSeg = ctx.machine.memory.read16(ctx.psp, 0x2C);
    // PROBE.COM starts with nearly all of memory, so without this shrinking the allocation on the
    // next line would find no room.
    dos().resize(psp, 0x200);
    extra = dos().allocate(0x20).value;
    Regs& r = ctx.machine.cpu.regs;
    // AH = 31h stays resident with exit code AL = 0; DX is the number of paragraphs to keep, which
    // cuts the block from 200h to 198h.
    r.ax = 0x3100;
    r.dx = 0x0198;  // 6528 bytes from the PSP
    ctx.machine.cpu.interrupt(0x21);
    return 1;
  });
  uint16_t full = dos().largestFree();
  auto r = dos().exec("PROBE", "");
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(dos().lastExitType(), 3);
  EXPECT_EQ(mcbOwner(psp), psp);
  EXPECT_EQ(mcbSize(psp), 0x198);
  EXPECT_EQ(mcbOwner(envSeg), psp);
  EXPECT_EQ(mcbOwner(extra), psp);
  EXPECT_LT(dos().largestFree(), full);
  EXPECT_EQ(host.trace.back(), "exit PROBE.COM 0");
  // The resident copy frees itself (as a removal does): block, then environment.
  for (uint16_t seg : {psp, envSeg, extra}) {
    regs().ax = 0x4900;
    regs().es = seg;
    int21();
    EXPECT_FALSE(regs().carry());
  }
  EXPECT_EQ(dos().largestFree(), full);
}

TEST_F(DosProcessTest, FilesLeftOpenAreClosedAtTheEnd) {
  probe([&](ProgramContext&) {
    for (int i = 0; i < 15; ++i) {
      auto h = dos().create("F" + std::to_string(i) + ".TXT");
      // A failed create ends the program with code 1, so a second run that gives 0 shows that
      // enough handles came free after the first.
      if (!h.ok()) return 1;
      uint8_t b = uint8_t('a' + i);
      dos().write(h.value, std::span<const uint8_t>(&b, 1));
    }
    return 0;
  });
  EXPECT_EQ(dos().exec("PROBE", "").value, 0);
  EXPECT_EQ(dos().exec("PROBE", "").value, 0) << "handles of the first run were not given back";
  EXPECT_EQ(readHost(driveA / "F3.TXT"), "d");
}

TEST_F(DosProcessTest, PowerOffAndOtherExceptionsPassThrough) {
  // The return type must be written out: a lambda that only throws would be deduced as void, which
  // does not convert to a function returning int.
  probe([](ProgramContext&) -> int { throw PowerOff{3}; });
  const uint16_t full = dos().largestFree();
  try {
    dos().exec("PROBE", "");
    FAIL() << "PowerOff was swallowed";
  } catch (const PowerOff& p) {
    EXPECT_EQ(p.exitCode, 3);
  }
  // DOS is back in the caller's state: the next program starts as the first did.
  EXPECT_EQ(dos().currentPsp(), 0);
  EXPECT_EQ(dos().largestFree(), full);
  probe([](ProgramContext&) -> int { throw std::runtime_error("boom"); });
  EXPECT_THROW(dos().exec("PROBE", ""), std::runtime_error);
}

TEST_F(DosProcessTest, AChildStartedThroughInt21SeesItsParent) {
  uint16_t parentPsp = 0, childParent = 0;
  m->programs.add("CHILD.EXE", [&](ProgramContext& ctx) {
    // Word 16h of a PSP holds the PSP segment of the parent.
    childParent = ctx.machine.memory.read16(ctx.psp, 0x16);
    return 42;
  }, 100);
  probe([&](ProgramContext& ctx) {
    parentPsp = ctx.psp;
    Memory& mem = ctx.machine.memory;
    dos().resize(ctx.psp, 0x100);  // room for the child
    uint16_t seg = dos().allocate(0x10).value;
    putString(seg, 0, "CHILD.EXE");
    // One block of 256 bytes holds everything: the name at 0, the parameter block at 20h and the
    // tail at 30h. An environment segment of 0 gives the child a copy of its parent's.
    mem.write16(seg, 0x20, 0);      // parameter block: environment
    mem.write16(seg, 0x22, 0x30);   // command tail at seg:0030
    mem.write16(seg, 0x24, seg);
    // The count covers " ab" but not the CR after it.
    mem.write8(seg, 0x30, 3);
    putString(seg, 0x31, " ab\r");
    Regs& r = ctx.machine.cpu.regs;
    r.ax = 0x4B00;
    r.ds = seg;
    r.dx = 0;
    r.es = seg;
    r.bx = 0x20;
    ctx.machine.cpu.interrupt(0x21);
    EXPECT_FALSE(r.carry());
    r.ax = 0x4D00;
    ctx.machine.cpu.interrupt(0x21);
    return r.al() == 42 ? 0 : 1;
  });
  EXPECT_EQ(dos().exec("PROBE", "").value, 0);
  EXPECT_EQ(childParent, parentPsp);
  EXPECT_EQ(host.trace, (std::vector<std::string>{"exec PROBE.COM ", "exec CHILD.EXE ab", "exit CHILD.EXE 42",
                                                  "exit PROBE.COM 0"}));
}

TEST_F(DosProcessTest, AProgramAskingForLittleMemoryGetsJustThat) {
  uint16_t psp = 0, left = 0;
  m->programs.add("SMALL.EXE", [&](ProgramContext& ctx) {
    psp = ctx.psp;
    left = dos().largestFree();
    return 0;
  }, 10, 0x80);
  uint16_t full = dos().largestFree();
  EXPECT_TRUE(dos().exec("SMALL", "").ok());
  // The program has ended and its block is free, but the bytes of its PSP are still in memory to
  // be read.
  EXPECT_EQ(m->memory.read16(psp, 2), psp + 0x80);
  EXPECT_GT(left, full - 0x100);
  // More than there is: refused, as DOS refuses a program whose minimum does not fit.
  dos().allocate(full - 0x40);
  // The allocation and its MCB leave 3Fh paragraphs, fewer than the 80h that SMALL.EXE asks for.
  EXPECT_EQ(dos().exec("SMALL", "").error, DosError::InsufficientMemory);
}

TEST_F(DosProcessTest, AnExeLeavesRoomToRunOthersThroughTheInterpreter) {
  uint16_t psp = 0;
  m->programs.add("GAME.EXE", [&](ProgramContext& ctx) {
    psp = ctx.psp;
    return ctx.machine.dos.exec("COMMAND.COM", " /C AUXPREP.EXE").ok() ? 0 : 1;
  }, 100000);
  EXPECT_EQ(dos().exec("GAME", "").value, 0);
  // PSP, the image in paragraphs and 64 KB of data.
  EXPECT_EQ(m->memory.read16(psp, 2), psp + 0x10 + 6250 + 0x1000);
  // Each program ends before the one that started it. The trace puts a space after the name even
  // when the tail is empty.
  EXPECT_EQ(host.trace, (std::vector<std::string>{"exec GAME.EXE ", "exec COMMAND.COM /C AUXPREP.EXE",
                                                  "exec AUXPREP.EXE ", "exit AUXPREP.EXE 0",
                                                  "exit COMMAND.COM 0", "exit GAME.EXE 0"}));
}

TEST_F(DosProcessTest, TooLittleMemoryRefusesToStart) {
  probe([](ProgramContext&) { return 0; });
  // At most three paragraphs and an MCB remain here, while a PSP alone takes 10h paragraphs.
  dos().allocate(dos().largestFree() - 4);
  auto r = dos().exec("PROBE", "");
  EXPECT_EQ(r.error, DosError::InsufficientMemory);
  // The refusal comes before the host is told of a start, so there is neither an exec nor an exit
  // line.
  EXPECT_TRUE(host.trace.empty());
}

TEST_F(DosProcessTest, ALongTailIsCutToWhatThePspHolds) {
  std::string tail;
  probe([&](ProgramContext& ctx) {
    tail = ctx.tail;
    // The 128 bytes from 80h to FFh hold the count, 126 characters and the CR, which therefore
    // falls on the last byte of the PSP.
    EXPECT_EQ(ctx.machine.memory.read8(ctx.psp, 0x80), 126);
    EXPECT_EQ(ctx.machine.memory.read8(ctx.psp, 0xFF), 0x0D);
    return 0;
  });
  dos().exec("PROBE", " " + std::string(300, 'x'));
  // Of the 301 characters passed, the program's own copy of the tail is cut to the same 126 as the
  // one in the PSP.
  EXPECT_EQ(tail.size(), 126u);
}

}  // namespace
}  // namespace tx::machine::testing

// The CPU context: bound native routines, INT through vectors, far calls, the stack,
// vector hooks; plus the clock and the memory map they run on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

using CpuTest = MachineTest;

// A far call pushes CS and then IP, so on entry the return offset is at SS:SP and the segment two
// bytes above it. The routine is native code and pops nothing itself; farCall has to put SP, CS
// and IP back, while a register the routine sets, here AX, stays changed.
TEST_F(CpuTest, FarCallRunsTheRoutineAtItsAddressWithTheReturnAddressOnTheStack) {
  Regs& r = m->cpu.regs;
  r.cs = 0x1234;
  r.ip = 0x0056;
  uint16_t sp0 = r.sp;
  FarPtr seen{}, returnTo{};
  FarPtr at = m->cpu.bind(
      [&](Machine& mm) {
        seen = {mm.cpu.regs.cs, mm.cpu.regs.ip};
        returnTo = {mm.memory.read16(mm.cpu.regs.ss, uint16_t(mm.cpu.regs.sp + 2)),
                    mm.memory.read16(mm.cpu.regs.ss, mm.cpu.regs.sp)};
        mm.cpu.regs.ax = 0xBEEF;
      },
      "test far routine");
  m->cpu.farCall(at);
  EXPECT_EQ(seen, at);
  EXPECT_EQ(returnTo, (FarPtr{0x1234, 0x0056}));
  EXPECT_EQ(r.ax, 0xBEEF);
  EXPECT_EQ(r.sp, sp0);
  EXPECT_EQ(r.cs, 0x1234);
  EXPECT_EQ(r.ip, 0x0056);
}

// The two routines do the same nothing, so the addresses must differ by binding and not by
// content.
TEST_F(CpuTest, EveryBindingGetsItsOwnAddress) {
  FarPtr a = m->cpu.bind([](Machine&) {}, "a");
  FarPtr b = m->cpu.bind([](Machine&) {}, "b");
  EXPECT_NE(a, b);
  EXPECT_TRUE(m->cpu.isBound(a));
  bool foundA = false;
  for (const auto& line : m->cpu.dumpBindings()) foundA |= line.find(" a") != std::string::npos;
  EXPECT_TRUE(foundA);
  m->cpu.unbind(a);
  EXPECT_FALSE(m->cpu.isBound(a));
}

// The caller's flags go in with CF clear and the routine sets CF. If the return loaded the whole
// saved flags word, the service's answer would be lost, so only IF may come from the frame.
TEST_F(CpuTest, IntRunsTheVectorsRoutineKeepingItsResultFlagsButRestoringIf) {
  Regs& r = m->cpu.regs;
  uint16_t sp0 = r.sp;
  bool ifInside = true;
  uint16_t frameFlags = 0;
  FarPtr at = m->cpu.bind(
      [&](Machine& mm) {
        ifInside = mm.cpu.regs.interruptsEnabled();
        // The INT frame is IP, CS and flags from SP upwards, which puts the flags at SP+4.
        frameFlags = mm.memory.read16(mm.cpu.regs.ss, uint16_t(mm.cpu.regs.sp + 4));
        mm.cpu.regs.setCarry(true);
        mm.cpu.regs.ax = 0x0001;
      },
      "test service", true);
  // Vector n is a far pointer at physical address n * 4, so vector 50h is at 140h.
  m->memory.writeFar(0x50 * 4, at);
  r.ax = 0xFFFF;
  r.setCarry(false);
  m->cpu.interrupt(0x50);
  EXPECT_FALSE(ifInside) << "INT clears IF";
  EXPECT_TRUE(frameFlags & Regs::IF) << "the frame holds the caller's flags";
  EXPECT_TRUE(r.carry()) << "a service reports through CF";
  EXPECT_TRUE(r.interruptsEnabled()) << "IRET brings IF back";
  EXPECT_EQ(r.ax, 0x0001);
  EXPECT_EQ(r.sp, sp0);
}

TEST_F(CpuTest, EveryVectorStartsAtTheDummyIret) {
  for (int n : {0x00, 0x10, 0x1C, 0x33, 0x60, 0xFF}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m->memory.readFar(uint32_t(n) * 4), Cpu::kDummyIret);
  }
  Regs& r = m->cpu.regs;
  r.ax = 0x0000;
  r.bx = 0x1234;
  uint16_t sp0 = r.sp;
  m->cpu.interrupt(0x33);  // no mouse driver: AX comes back unchanged
  EXPECT_EQ(r.ax, 0x0000);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(r.sp, sp0);
}

// The hook writes its vector when constructed and puts the old one back when destroyed, but only
// if the vector still points to its own routine. Restoring without that check would cut off a
// handler that was installed later.
TEST_F(CpuTest, VectorHookRestoresTheOldVectorOnlyWhileItStillHoldsIt) {
  FarPtr before = m->memory.readFar(0x70 * 4);
  int hits = 0;
  {
    VectorHook hook(*m, 0x70, [&](Machine&) { ++hits; }, "test hook");
    EXPECT_EQ(hook.previous(), before);
    m->cpu.interrupt(0x70);
    EXPECT_EQ(hits, 1);
  }
  EXPECT_EQ(m->memory.readFar(0x70 * 4), before);

  FarPtr other{0x2000, 0x0010};
  {
    VectorHook hook(*m, 0x71, [&](Machine&) {}, "test hook");
    m->memory.writeFar(0x71 * 4, other);  // someone hooked it after us
  }
  EXPECT_EQ(m->memory.readFar(0x71 * 4), other);
}

TEST_F(CpuTest, ChainRunsThePreviousHolderInsideTheSameFrame) {
  std::string order;
  // The order of declaration matters: second is destroyed before first, so each finds its own
  // address in the vector and the original value comes back in the end.
  VectorHook first(*m, 0x72, [&](Machine&) { order += "first "; }, "first");
  VectorHook second(*m, 0x72, [&](Machine& mm) {
        order += "second ";
        // The earlier routine runs before this one returns, and the unchanged SP below shows that
        // chaining leaves no extra frame behind.
        mm.cpu.chain(first.address());
      }, "second");
  uint16_t sp0 = m->cpu.regs.sp;
  m->cpu.interrupt(0x72);
  EXPECT_EQ(order, "second first ");
  EXPECT_EQ(m->cpu.regs.sp, sp0);
}

// Both ways in are tried one after the other on the same CPU, without a reset between them, so
// anything the INT left behind would show up in the far call's checks too. The depth counters must
// return to zero as well as the registers.
TEST_F(CpuTest, ExceptionThroughARoutineLeavesTheStackAsBeforeTheCall) {
  Regs& r = m->cpu.regs;
  r.cs = 0x0100;
  r.ip = 0x0200;
  uint16_t sp0 = r.sp;
  FarPtr at = m->cpu.bind([](Machine&) { throw std::runtime_error("ends"); }, "thrower");
  m->memory.writeFar(0x73 * 4, at);
  EXPECT_THROW(m->cpu.interrupt(0x73), std::runtime_error);
  EXPECT_EQ(r.sp, sp0);
  EXPECT_THROW(m->cpu.farCall(at), std::runtime_error);
  EXPECT_EQ(r.sp, sp0);
  EXPECT_EQ(r.cs, 0x0100);
  EXPECT_EQ(r.ip, 0x0200);
  EXPECT_EQ(m->cpu.depth(), 0);
  EXPECT_EQ(m->cpu.guestDepth(), 0);
}

// The last argument of bind marks a machine service. The service calls the guest routine, so two
// routines are running but only one counts as guest. The start values of -1 show whether the inner
// routine ran at all.
TEST_F(CpuTest, DepthCountsGuestRoutinesApartFromMachineServices) {
  int guestInside = -1, depthInside = -1;
  FarPtr guest = m->cpu.bind(
      [&](Machine& mm) {
        guestInside = mm.cpu.guestDepth();
        depthInside = mm.cpu.depth();
      },
      "guest");
  FarPtr service = m->cpu.bind([&](Machine& mm) { mm.cpu.farCall(guest); }, "service", true);
  m->cpu.farCall(service);
  EXPECT_EQ(depthInside, 2);
  EXPECT_EQ(guestInside, 1);
}

TEST_F(CpuTest, ClockRunsEventsInTimeOrderAndSameTimeInScheduleOrder) {
  Clock c;
  std::string order;
  c.schedule(300, [&] { order += "c"; });
  c.schedule(100, [&] { order += "a"; });
  auto dropped = c.schedule(200, [&] { order += "x"; });
  c.schedule(100, [&] {
    order += "b";
    // An event may schedule another for the current time while the clock is advancing. It runs
    // after the events already due, hence n after b, and before advance() returns.
    c.schedule(c.now(), [&] { order += "n"; });  // due now: runs in this advance
  });
  c.cancel(dropped);
  c.advance(250);
  EXPECT_EQ(order, "abn");
  EXPECT_EQ(c.now(), 250u);
  EXPECT_EQ(c.nextEventTime(), 300u);
  // advance() takes a distance and advanceTo() an absolute time; a time already past leaves the
  // clock where it is.
  c.advanceTo(100);  // never backwards
  EXPECT_EQ(c.now(), 250u);
  c.advanceTo(300);
  EXPECT_EQ(order, "abnc");
}

TEST_F(CpuTest, PlaneSegmentsReachTheAccessPage) {
  struct Case {
    uint16_t seg;
    int plane;
  } cases[] = {{0xA800, 0}, {0xB000, 1}, {0xB800, 2}, {0xE000, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seg);
    m->display.accessPage = 1;
    // The value differs for each plane, so a write that lands in the wrong plane cannot pass as
    // the right one.
    m->memory.write8(c.seg, 7999, uint8_t(0x5A + c.plane));
    EXPECT_EQ(m->display.plane(1, c.plane)[7999], 0x5A + c.plane);
    EXPECT_EQ(m->display.plane(0, c.plane)[7999], 0);
    // The window shows whichever page is selected at the moment of the access, so the same address
    // now reads the untouched page 0.
    m->display.accessPage = 0;
    EXPECT_EQ(m->memory.read8(c.seg, 7999), 0) << "page 0 through the same window";
  }
  m->memory.write8(0xF000, 0x0010, 0x12);
  EXPECT_EQ(m->memory.read8(0xF000, 0x0010), 0) << "ROM takes no writes";
  // The word is stored low byte first: A000h:0002h is physical A0002h, which holds 41h.
  m->memory.write16(0xA000, 0x0002, 0x2141);
  EXPECT_EQ(m->memory.raw()[0xA0002], 0x41) << "text VRAM is plain memory";
}

}  // namespace
}  // namespace tx::machine::testing

/*
 * Feeds movement and buttons to the simulated mouse and checks what the driver makes of them.
 * Counts put in mouseFeed go nowhere until machine time is spent; then an interrupt hands them to
 * the driver, which scales them, moves the position and calls a registered handler. The outcome is
 * read through INT 33h, from the driver's variables or from the registers a RecordingHandler kept.
 * Several tests set the doubling speed to 10000 so that results stay proportional to the counts.
 */
#include <gtest/gtest.h>

#include "machine/core/cost.h"
#include "machine/devices/keyboard.h"
#include "machine/devices/serial-port.h"
#include "support/driver-fixture.h"

namespace tx::driver::testing {
namespace {

using namespace layout;

struct Counters {
  int16_t x, y;
};
Counters readCounters(DriverFixture& f) {
  // 0Bh also clears the counts, so each read covers the samples since the last one: two steps of Y
  // 1 read 1 and 1, not 1 and 2.
  Regs r = f.call(0x0B);
  return {int16_t(r.cx), int16_t(r.dx)};
}

// From 4 counts on either axis the whole sample doubles, so (1, 4) becomes (2, 8). A pixel takes 1
// mickey across and 2 down, worked out in eighths: Y 1 gives 8 of the 16 needed and leaves
// remainder 8, and the next Y 1 completes the pixel.
TEST(DriverSamples, DefaultScalingDoublingAndRemainders) {
  struct Step {
    int x, y;
    int16_t mickeysX, mickeysY, dx, dy, remY;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"X 4 doubles", {{4, 0, 8, 0, 8, 0, 0}}},
      {"X 3 stays", {{3, 0, 3, 0, 3, 0, 0}}},
      {"X -4 doubles", {{-4, 0, -8, 0, -8, 0, 0}}},
      {"Y 4 doubles both", {{1, 4, 2, 8, 2, 4, 0}}},
      {"Y 1 twice", {{0, 1, 0, 1, 0, 0, 8}, {0, 1, 0, 1, 0, 1, 0}}},
      {"Y -1 twice", {{0, -1, 0, -1, 0, 0, -8}, {0, -1, 0, -1, 0, -1, 0}}},
  };
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    for (const auto& s : c.steps) {
      int16_t x0 = f.posX(), y0 = f.posY();
      f.busSample(s.x, s.y);
      Counters k = readCounters(f);
      EXPECT_EQ(k.x, s.mickeysX) << c.name;
      EXPECT_EQ(k.y, s.mickeysY) << c.name;
      EXPECT_EQ(f.posX() - x0, s.dx) << c.name;
      EXPECT_EQ(f.posY() - y0, s.dy) << c.name;
      EXPECT_EQ(f.drv().get(remY), s.remY) << c.name;
    }
  }
}

TEST(DriverSamples, SmallMovementsAddUpUntilTheyScale) {
  DriverFixture f;
  f.call(0);
  f.call(0x1A, 30, 50, 50);  // factor 128 horizontally
  int16_t x0 = f.posX();
  f.busSample(1, 0);
  // 128 is half of the one-to-one factor 256, so one count makes half a mickey. It waits in accumX
  // until the second makes it whole: 2 * 128 / 256 = 1.
  EXPECT_EQ(readCounters(f).x, 0);
  EXPECT_EQ(f.drv().get(accumX), 1);
  f.busSample(1, 0);
  EXPECT_EQ(readCounters(f).x, 1);
  EXPECT_EQ(f.drv().get(accumX), 0);
  EXPECT_EQ(f.posX(), x0 + 1);
}

TEST(DriverSamples, ZeroSensitivityStopsTheAxisButNotTheEvents) {
  DriverFixture f;
  f.call(0);
  RecordingHandler h(f.m);
  f.call(0x0C, 0, 0x01, h.at.off, 0, 0, h.at.seg);
  f.call(0x1A, 0, 50, 50);
  f.busSample(10, 0);
  // Movement is reported from the counts as they came in, so a handler still hears of motion on an
  // axis scaled to nothing.
  EXPECT_EQ(f.posX(), 320);
  ASSERT_EQ(h.calls.size(), 1u);
  EXPECT_EQ(h.calls[0].ax, EV_MOVED);
}

TEST(DriverSamples, TrackingRunsSixteenPixelsPastTheRange) {
  struct Case {
    int out, back;
    int16_t atEdge, after;
  } cases[] = {{10, -10, 639, 639}, {20, -20, 639, 635}, {16, -16, 639, 639}, {17, -17, 639, 638}};
  // The tracked position may run to 639 + 16 = 655 while the reported one stops at 639. Moving out
  // 20 is held at 655, so 20 back gives 635; out 10 reaches 649, and 10 back gives 639.
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(0x13, 0, 0, 10000);  // no doubling
    f.call(4, 0, 639, 200);
    f.busSample(c.out, 0);
    EXPECT_EQ(f.posX(), c.atEdge) << c.out;
    f.busSample(c.back, 0);
    EXPECT_EQ(f.posX(), c.after) << c.out;
  }
}

TEST(DriverSamples, HandlerGetsTheSampleInRegisters) {
  DriverFixture f;
  f.call(0);
  f.call(0x13, 0, 0, 10000);
  RecordingHandler h(f.m);
  f.call(0x0C, 0, 0x1F, h.at.off, 0, 0, h.at.seg);
  f.busSample(5, -3);
  ASSERT_EQ(h.calls.size(), 1u);
  const Regs& r = h.calls[0];
  EXPECT_EQ(r.ax, EV_MOVED);
  EXPECT_EQ(r.cx, 325);
  EXPECT_EQ(r.dx, 200 - 1);  // -3 mickeys at 16 per 8 pixels
  EXPECT_EQ(int16_t(r.si), 5);
  EXPECT_EQ(int16_t(r.di), -3);
  // DS holds the driver's segment, so a handler has to load its own before it touches its data.
  EXPECT_EQ(r.ds, f.seg);
  EXPECT_EQ(r.es, f.seg);
  EXPECT_TRUE(r.interruptsEnabled());
}

TEST(DriverSamples, ButtonOnlySampleCallsWithButtonBitsAndNoMovement) {
  DriverFixture f;
  f.call(0);
  RecordingHandler h(f.m);
  f.call(0x0C, 0, 0x1F, h.at.off, 0, 0, h.at.seg);
  f.m.mouseFeed.left = true;
  // A processed bus sample comes every 25 ms, so 30 ms holds at least one and each change gets a
  // call of its own.
  f.wait(30);
  f.m.mouseFeed.right = true;
  f.wait(30);
  f.m.mouseFeed.left = false;
  f.wait(30);
  ASSERT_EQ(h.calls.size(), 3u);
  EXPECT_EQ(h.calls[0].ax, EV_LEFT_DOWN);
  EXPECT_EQ(h.calls[0].bx, 1);
  EXPECT_EQ(h.calls[1].ax, EV_RIGHT_DOWN);
  EXPECT_EQ(h.calls[1].bx, 3);
  EXPECT_EQ(h.calls[2].ax, EV_LEFT_UP);
  EXPECT_EQ(h.calls[2].bx, 2);
}

TEST(DriverSamples, ModifierSelectsTheAlternateHandler) {
  DriverFixture f;
  f.call(0);
  RecordingHandler user(f.m), alt(f.m);
  f.call(0x0C, 0, 0x1F, user.at.off, 0, 0, user.at.seg);
  // 0x20 asks for Shift and 0x02 for a left press. An event that this mask does not cover goes to
  // the user handler, even with Shift held.
  f.call(0x18, 0, 0x0022, alt.at.off, 0, 0, alt.at.seg);
  f.m.keyboard.keyDown(machine::scan::kShift);
  f.m.mouseFeed.left = true;
  f.wait(30);
  ASSERT_EQ(alt.calls.size(), 1u);
  EXPECT_EQ(alt.calls[0].ax, 0x0002);
  EXPECT_TRUE(user.calls.empty());
  f.busSample(2, 0);
  ASSERT_EQ(user.calls.size(), 1u) << "movement is not in the alternate mask";
  EXPECT_EQ(user.calls[0].ax, EV_MOVED);
  EXPECT_EQ(alt.calls.size(), 1u);
  f.m.keyboard.keyUp(machine::scan::kShift);
  f.m.mouseFeed.left = false;
  f.wait(30);
  EXPECT_EQ(user.calls.back().ax, EV_LEFT_UP);
}

TEST(DriverSamples, NestedSampleUpdatesStateButCallsNothing) {
  DriverFixture f;
  f.call(0);
  f.call(0x13, 0, 0, 10000);
  int nested = 0;
  RecordingHandler h(f.m, [&](machine::Machine& m) {
    if (nested++) return;
    // While the handler runs, more movement arrives and is processed.
    m.mouseFeed.move(7, 0);
    for (int i = 0; i < 40 && !m.mouseFeed.drained(); ++i) m.spend(1000);
  });
  f.call(0x0C, 0, 0x01, h.at.off, 0, 0, h.at.seg);
  f.busSample(3, 0);
  EXPECT_EQ(h.calls.size(), 1u);
  // 320 + 3 + 7: the nested counts move the pointer although no call reports them.
  EXPECT_EQ(f.posX(), 330);
  EXPECT_EQ(f.drv().get(handlerBusy), 0);
}

TEST(DriverSamples, BusDividerProcessesEveryThirdInterrupt) {
  DriverFixture f;
  f.call(0);
  RecordingHandler h(f.m);
  f.call(0x0C, 0, 0x01, h.at.off, 0, 0, h.at.seg);
  // One count each millisecond gives every processed sample some movement, so calls count samples:
  // 120 interrupts a second divided by 3 make 40.
  for (int i = 0; i < 1000; ++i) {
    f.m.mouseFeed.move(1, 0);
    f.m.spend(1000);
  }
  EXPECT_NEAR(double(h.calls.size()), 40, 1);
}

// A program that spends its time in long stretches (the 12 ms of an idle keyboard poll)
// still gets every interrupt at its time: the bus mouse 40 samples a second, the serial
// mouse every character of its packets.
TEST(DriverSamples, LongStretchesOfSpentTimeLoseNoInterrupt) {
  for (MouseKind kind : {MouseKind::Bus, MouseKind::Serial}) {
    SCOPED_TRACE(kind == MouseKind::Bus ? "bus" : "serial");
    DriverFixture f(kind);
    f.call(0);
    f.call(0x13, 0, 0, 10000);
    RecordingHandler h(f.m);
    f.call(0x0C, 0, 0x01, h.at.off, 0, 0, h.at.seg);
    for (int i = 0; i < 84; ++i) {  // about a second of idle polls
      f.m.mouseFeed.move(2, 1);
      f.m.spend(machine::cost::kKeyPoll);
    }
    f.m.spend(100000);
    // 84 steps of (2, 1) make 168 pixels across; 84 mickeys down at 16 per 8 pixels make 42.
    EXPECT_EQ(f.posX(), 320 + 168);
    EXPECT_EQ(f.posY(), 200 + 84 / 2);
    if (kind == MouseKind::Bus) {
      EXPECT_NEAR(double(h.calls.size()), 41, 2);
    } else {
      EXPECT_EQ(f.m.findDevice<machine::SerialPort>()->overruns(), 0u);
    }
  }
}

// ---- The serial mouse ----

TEST(DriverSerial, PacketsMoveThePointer) {
  DriverFixture f(MouseKind::Serial);
  f.call(0);
  f.call(0x13, 0, 0, 10000);
  RecordingHandler h(f.m);
  f.call(0x0C, 0, 0x1F, h.at.off, 0, 0, h.at.seg);
  f.m.mouseFeed.move(63, 1);
  f.wait(40);
  EXPECT_EQ(f.posX(), 320 + 63);
  EXPECT_EQ(readCounters(f).y, 1);
  f.m.mouseFeed.move(0, -64);
  f.wait(40);
  EXPECT_EQ(f.posY(), 200 - 31);  // 8 eighths left from Y = 1, then -512: -504 / 16
  f.m.mouseFeed.left = true;
  f.wait(40);
  ASSERT_FALSE(h.calls.empty());
  EXPECT_EQ(h.calls.back().ax, EV_LEFT_DOWN);
  EXPECT_EQ(f.call(3).bx, 1);
}

// Loads counter 2 of the interval timer, which clocks the serial port, low byte first. 0x68 (104)
// instead of 0x80 (128) makes the receiver run about 23 percent faster than the mouse sends, so
// bits are read at the wrong moments.
void setCount(machine::Machine& m, uint8_t count) {
  m.io.out(0x77, 0xB6);
  m.io.out(0x75, count);
  m.io.out(0x75, 0);
}

TEST(DriverSerial, AFirstByteResynchronisesAndKeepsTheCountedPress) {
  DriverFixture f(MouseKind::Serial);
  f.call(0);
  f.call(0x13, 0, 0, 10000);
  f.m.mouseFeed.move(5, 0);
  f.m.mouseFeed.left = true;
  f.wait(20);  // first and second byte in
  setCount(f.m, 0x68);  // the third is lost on the line
  f.wait(9);
  setCount(f.m, 0x80);
  EXPECT_EQ(f.call(3).bx, 0) << "buttons follow complete packets only";
  f.m.mouseFeed.move(0, 16);
  f.wait(40);
  Regs r = f.call(3);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 320) << "the broken packet's motion is dropped";
  EXPECT_EQ(r.dx, 208);
  // The press was counted while the broken packet came in, but the button state still read as up.
  // The next whole packet therefore counts it once more.
  EXPECT_EQ(f.call(5, 0).bx, 2) << "the discarded packet's press stays counted";
}

TEST(DriverSerial, OverrunDropsThePacket) {
  DriverFixture f(MouseKind::Serial);
  f.call(0);
  f.call(0x13, 0, 0, 10000);
  f.m.mouseFeed.move(9, 0);
  f.m.cpu.cli();
  f.m.spend(30000);  // interrupts off: nobody takes the bytes in time
  f.m.cpu.sti();
  f.wait(40);
  // Bytes not fetched in time are lost in the port, so the whole 9 is given up. The 4 that follows
  // arrives in full, which shows the driver is in step again.
  EXPECT_EQ(f.posX(), 320);
  f.m.mouseFeed.move(4, 0);
  f.wait(40);
  EXPECT_EQ(f.posX(), 324);
}

}  // namespace
}  // namespace tx::driver::testing

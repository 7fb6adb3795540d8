/*
 * Checks the bus mouse interface at two levels: the chip alone, on a clock and feed made by the
 * test, and the same chip in a whole machine, reached through its I/O ports. Motion and buttons go
 * into a `MouseFeed`; setting bit 7 of port C moves the counts from the feed into held counters,
 * which port A then gives out one nibble at a time beside the live buttons. Bit 7 has to fall
 * before the next latch can take newer counts. Bit 4 of port C gates the timer interrupt, which in
 * the machine must also pass the interrupt controller's mask.
 */
#include "machine/devices/bus-mouse.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace tx::machine {
namespace {

MachineConfig configWith(MouseKind kind) {
  MachineConfig c;
  c.mouse = kind;
  return c;
}

// What the driver's probe sees: mode 92h, 50h into port C, read back.
uint8_t probe(Machine& m) {
  // The mode goes first, then the pattern; callers compare just the upper nibble of what comes
  // back, which is 5 when the interface answers.
  m.io.out(0x7FDF, 0x92);
  m.io.out(0x7FDD, 0x50);
  return m.io.in(0x7FDD);
}

struct Counts {
  int x, y;
};

// Latches and reads both counters a nibble at a time, as the driver does.
Counts readCounters(Machine& m) {
  uint8_t n[4];
  // Bit 7 stays set through all four selections, so the nibbles belong to one latch. Bit 6 picks Y
  // over X and bit 5 the high nibble over the low one.
  const uint8_t sel[4] = {0x80, 0xA0, 0xC0, 0xE0};
  for (int i = 0; i < 4; ++i) {
    m.io.out(0x7FDD, sel[i]);
    n[i] = m.io.in(0x7FD9) & 0x0F;
  }
  // Dropping bit 7 releases the counters; without this a second call would read the same held
  // counts again.
  m.io.out(0x7FDD, 0x00);
  // The cast to a signed byte restores the sign: nibbles Dh and Fh join to FDh, which is -3.
  return {int8_t(n[0] | n[1] << 4), int8_t(n[2] | n[3] << 4)};
}

// The interface alone: its timer on a clock of its own, its mouse a feed of its own.
TEST(BusMouse, InterruptsAtTheRateOfItsTimerWhileEnabled) {
  struct Case {
    uint64_t ticksPerSecond;
    uint8_t portC;
    int interrupts;  // in one second
  } cases[] = {{120, 0x00, 120}, {30, 0x00, 30}, {120, 0x10, 0}};
  for (const auto& c : cases) {
    Clock clock;
    MouseFeed mouse;
    BusMouse chip(clock, c.ticksPerSecond, mouse);
    int interrupts = 0;
    chip.onInterrupt = [&] { ++interrupts; };
    chip.write(BusMouse::kPortC, c.portC);
    // The clock counts microseconds, so this is the one second the expected numbers refer to.
    clock.advanceTo(1'000'000);
    EXPECT_EQ(interrupts, c.interrupts) << c.ticksPerSecond << " Hz, port C " << int(c.portC);
    EXPECT_EQ(chip.ticks(), c.ticksPerSecond) << "the timer keeps running while the interrupt is off";
  }
}

TEST(BusMouse, CountsComeFromTheMousePluggedIn) {
  Clock clock;
  MouseFeed mouse;
  BusMouse chip(clock, 120, mouse);
  mouse.move(-3, 9);
  mouse.right = true;
  chip.write(BusMouse::kPortC, 0x80);  // latch; low nibble of X
  // -3 is FDh, giving the low nibble Dh. The upper nibble Ch has bit 7 set for the left button up
  // and bit 5 clear for the right one down.
  EXPECT_EQ(chip.read(BusMouse::kPortA), 0xCD) << "left up, right down, X = -3";
  chip.write(BusMouse::kPortC, 0xC0);
  EXPECT_EQ(chip.read(BusMouse::kPortA) & 0x0F, 9);
  EXPECT_TRUE(mouse.drained()) << "the latch took the counts";
}

TEST(BusMouse, ProbeSeesTheInterfaceOnlyWhenABusMouseIsAttached) {
  struct Case {
    MouseKind kind;
    bool present;
  } cases[] = {{MouseKind::Bus, true}, {MouseKind::Serial, false}, {MouseKind::None, false}};
  for (const auto& c : cases) {
    Machine m(configWith(c.kind));
    EXPECT_EQ((probe(m) >> 4) == 5, c.present) << "kind " << int(c.kind);
  }
}

// A latch takes at most 127 either way and leaves the rest in the feed. From 200 the first reading
// gets 127 and the second 73; from -300 come -127 and -127 again, with -46 still waiting. The
// limit is even on both sides, so -128 gives -127, then -1.
TEST(BusMouse, CountersLatchTheFeedAndSaturateAtASignedByte) {
  struct Case {
    int feedX, feedY;
    Counts first, second;
  } cases[] = {
      {5, -2, {5, -2}, {0, 0}},
      {0, 0, {0, 0}, {0, 0}},
      {-128, 127, {-127, 127}, {-1, 0}},
      {200, -300, {127, -127}, {73, -127}},
  };
  for (const auto& c : cases) {
    Machine m(configWith(MouseKind::Bus));
    m.mouseFeed.move(c.feedX, c.feedY);
    Counts a = readCounters(m);
    Counts b = readCounters(m);
    EXPECT_EQ(a.x, c.first.x) << c.feedX << "," << c.feedY;
    EXPECT_EQ(a.y, c.first.y) << c.feedX << "," << c.feedY;
    EXPECT_EQ(b.x, c.second.x) << c.feedX << "," << c.feedY;
    EXPECT_EQ(b.y, c.second.y) << c.feedX << "," << c.feedY;
  }
}

TEST(BusMouse, HeldCountersDoNotChangeWhileTheHostMoves) {
  Machine m(configWith(MouseKind::Bus));
  m.mouseFeed.move(3, 4);
  m.io.out(0x7FDD, 0x80);
  m.mouseFeed.move(10, 10);
  EXPECT_EQ(m.io.in(0x7FD9) & 0x0F, 3);
  m.io.out(0x7FDD, 0xC0);
  EXPECT_EQ(m.io.in(0x7FD9) & 0x0F, 4);
  m.io.out(0x7FDD, 0x00);
  // The second motion alone is left: the first latch already took the 3 out of the feed, and the
  // 10 gathered there while the counters were held.
  EXPECT_EQ(readCounters(m).x, 10);
}

TEST(BusMouse, ButtonsReadLowWhenPressed) {
  struct Case {
    bool left, right;
    uint8_t bits;  // port A bits 7-4
  } cases[] = {{false, false, 0xE0}, {true, false, 0x60}, {false, true, 0xC0}, {true, true, 0x40}};
  for (const auto& c : cases) {
    Machine m(configWith(MouseKind::Bus));
    m.mouseFeed.left = c.left;
    m.mouseFeed.right = c.right;
    EXPECT_EQ(m.io.in(0x7FD9) & 0xF0, c.bits) << c.left << c.right;
  }
}

// Port A shows the buttons as they are, so reading it is what reports a change.
TEST(BusMouse, AReadOfPortAReportsTheButtons) {
  Machine m(configWith(MouseKind::Bus));
  m.mouseFeed.left = true;
  EXPECT_FALSE(m.mouseFeed.buttonsReported());
  m.io.out(0x7FDD, 0x80);
  EXPECT_FALSE(m.mouseFeed.buttonsReported());  // the counters held, nothing read yet
  m.io.in(0x7FD9);
  EXPECT_TRUE(m.mouseFeed.buttonsReported());
  m.mouseFeed.left = false;
  m.mouseFeed.right = true;
  // Reported means that the last read showed the present buttons, so a new change makes it false
  // again until port A is read.
  EXPECT_FALSE(m.mouseFeed.buttonsReported());
  m.io.in(0x7FD9);
  EXPECT_TRUE(m.mouseFeed.buttonsReported());
}

// Counts interrupts on one vector and ends each at the controllers, the slave before the master
// where the line comes through both. Without that end the level would stay in service and hold
// back the next request. The handler keeps references to the machine and this object, so the
// machine must be declared first and outlive it.
struct IrqCounter {
  explicit IrqCounter(Machine& m, uint8_t vector, bool eoiSlave)
      : hook(m, vector, [this, &m, eoiSlave](Machine&) {
          ++count;
          if (eoiSlave) m.io.out(0x08, 0x20);
          m.io.out(0x00, 0x20);
        }, "test irq counter") {}
  int count = 0;
  VectorHook hook;
};

TEST(BusMouse, InterruptsAt120HzOnlyWhilePortCBit4IsClear) {
  struct Case {
    const char* name;
    uint8_t portC;
    int perSecond;
  } cases[] = {{"enabled", 0x00, 120}, {"disabled", 0x10, 0}};
  for (const auto& c : cases) {
    Machine m(configWith(MouseKind::Bus));
    IrqCounter irq(m, 0x15, true);
    // Clearing bit 5 of the mask at 0Ah lets the request through; vector 15h belongs to that line
    // on the slave, which is why the counter ends both controllers.
    m.io.out(0x0A, m.io.in(0x0A) & 0xDF);
    m.io.out(0x7FDD, c.portC);
    // Steps of 1 ms are shorter than the 8.3 ms between ticks, so no step holds two ticks that
    // could merge into one request.
    for (int ms = 0; ms < 1000; ++ms) m.spend(1000);
    EXPECT_EQ(irq.count, c.perSecond) << c.name;
  }
}

// With bit 7 of the control byte clear, bits 3-1 name the port C bit and bit 0 is its new value.
// 09h is 1001b: bit 4, set. 08h names the same bit and resets it, leaving bit 7 alone.
TEST(BusMouse, ControlPortSetsAndResetsOnePortCBit) {
  Machine m(configWith(MouseKind::Bus));
  m.io.out(0x7FDD, 0x00);
  m.io.out(0x7FDF, 0x09);  // bit 4 set
  EXPECT_EQ(m.io.in(0x7FDD), 0x10);
  m.io.out(0x7FDF, 0x0F);  // bit 7 set
  EXPECT_EQ(m.io.in(0x7FDD), 0x90);
  m.io.out(0x7FDF, 0x08);  // bit 4 reset
  EXPECT_EQ(m.io.in(0x7FDD), 0x80);
}

TEST(BusMouse, MaskedRequestsWaitAndMergeIntoOne) {
  Machine m(configWith(MouseKind::Bus));
  IrqCounter irq(m, 0x15, true);
  m.io.out(0x7FDD, 0x00);
  // At 120 Hz about twelve ticks fall in these 100 ms, yet the controller can remember no more
  // than one pending request for the line.
  for (int ms = 0; ms < 100; ++ms) m.spend(1000);
  EXPECT_EQ(irq.count, 0);
  m.io.out(0x0A, m.io.in(0x0A) & 0xDF);  // unmasking opens a window
  EXPECT_EQ(irq.count, 1);
}

}  // namespace
}  // namespace tx::machine

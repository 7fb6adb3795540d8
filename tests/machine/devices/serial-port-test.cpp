/*
 * Drives the serial port and the mouse behind it through I/O ports and compares what a guest
 * program would read. The tests build a fresh Machine, usually program the baud counter and the
 * 8251 with setUpPort, queue motion in mouseFeed, then let time pass with spend. Received
 * characters show up as bit 02h of the status at port 32h and are taken from port 30h, either by
 * the polling in collect or by the handler in IrqCounter. The port set-up has to come before the
 * wait, since a wrongly set line receives nothing.
 */
#include "machine/devices/serial-port.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/devices/serial-mouse.h"

namespace tx::machine {
namespace {

MachineConfig serialConfig() {
  MachineConfig c;
  c.mouse = MouseKind::Serial;
  return c;
}

// The set-up a serial mouse driver performs: baud clock, 8251 reset, mode, command.
void setUpPort(Machine& m, uint8_t count = 0x80, uint8_t mode = 0x4A) {
  // B6h selects counter 2, low byte first and then high byte, so both writes to 75h are needed;
  // 80h, 00h loads 128.
  m.io.out(0x77, 0xB6);
  m.io.out(0x75, count);
  m.io.out(0x75, 0x00);
  // Whether the chip expects a mode or a command at first, 02h leaves it expecting a command, so
  // 40h is read as the internal reset. The byte after a reset is the mode: 4Ah is x16 clock, 7
  // data bits, no parity, one stop bit.
  for (uint8_t v : {uint8_t(0x02), uint8_t(0x40), mode, uint8_t(0x37)}) m.io.out(0x32, v);
}

// Polls the status every millisecond for `ms` and takes every byte that is ready.
std::vector<uint8_t> collect(Machine& m, int ms) {
  std::vector<uint8_t> got;
  for (int i = 0; i < ms; ++i) {
    m.spend(1000);
    if (m.io.in(0x32) & 0x02) got.push_back(m.io.in(0x30));
  }
  return got;
}

TEST(SerialPort, ModeAndCommandFollowTheInternalReset) {
  Machine m(serialConfig());
  for (uint8_t v : {uint8_t(0x02), uint8_t(0x40), uint8_t(0x4A), uint8_t(0x35)}) m.io.out(0x32, v);
  // 05h is transmitter ready plus transmitter empty, with no received byte and no error bits.
  EXPECT_EQ(m.io.in(0x32), 0x05);
  m.io.out(0x77, 0xB6);
  m.io.out(0x75, 0x80);
  m.io.out(0x75, 0x00);
  m.io.out(0x77, 0x80);  // latch counter 2
  EXPECT_EQ(m.io.in(0x75), 0x80);
  EXPECT_EQ(m.io.in(0x75), 0x00);
}

TEST(SerialMouse, PacketsCarryButtonsAndSignedCounts) {
  struct Case {
    int x, y;
    bool left, right;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {63, 1, false, false, {0x40, 0x3F, 0x01}},
      {0, -64, false, false, {0x4C, 0x00, 0x00}},
      {-1, 0, true, false, {0x63, 0x3F, 0x00}},
      {0, 0, false, true, {0x50, 0x00, 0x00}},
      {127, -128 + 1, true, true, {0x79, 0x3F, 0x01}},
  };
  for (const auto& c : cases) {
    Machine m(serialConfig());
    setUpPort(m);
    // With y = -64 (C0h) the top two bits 11 go to bits 3-2 of the first byte, giving 4Ch, and the
    // low six bits leave 00h in the third.
    m.mouseFeed.move(c.x, c.y);
    m.mouseFeed.left = c.left;
    m.mouseFeed.right = c.right;
    EXPECT_EQ(collect(m, 40), c.bytes) << c.x << "," << c.y << " " << c.left << c.right;
  }
}

TEST(SerialMouse, SendsOneCharacterPerTenBitTimes) {
  Machine m(serialConfig());
  setUpPort(m);
  m.mouseFeed.move(5, 5);
  std::vector<uint64_t> at;
  for (int i = 0; i < 40000 && at.size() < 3; i += 100) {
    m.spend(100);
    if (m.io.in(0x32) & 0x02) {
      m.io.in(0x30);
      at.push_back(m.clock.now());
    }
  }
  ASSERT_EQ(at.size(), 3u);
  // Ten bits at 1200 baud take 8333 microseconds; the tolerance covers the 100 microsecond polling
  // step.
  EXPECT_NEAR(double(at[1] - at[0]), 8333, 150);
  EXPECT_NEAR(double(at[2] - at[1]), 8333, 150);
}

TEST(SerialMouse, SilentUnlessThePortIs1200Baud7Bits) {
  struct Case {
    const char* name;
    // The refused rows each change one setting: 68h divides by 104 instead of 128, 4Eh selects 8
    // data bits and 4Bh the x64 clock.
    uint8_t count, mode;
    bool receives;
  } cases[] = {
      {"1200 baud 7 bits", 0x80, 0x4A, true},
      {"count of the other clock family", 0x68, 0x4A, false},
      {"8 data bits", 0x80, 0x4E, false},
      {"x64 factor", 0x80, 0x4B, false},
  };
  for (const auto& c : cases) {
    Machine m(serialConfig());
    setUpPort(m, c.count, c.mode);
    m.mouseFeed.move(1, 1);
    EXPECT_EQ(!collect(m, 40).empty(), c.receives) << c.name;
    // Counts wait in the feed while the mouse cannot talk.
    EXPECT_EQ(m.mouseFeed.drained(), c.receives) << c.name;
  }
}

TEST(SerialPort, ByteNotReadInTimeOverrunsUntilErrorReset) {
  Machine m(serialConfig());
  setUpPort(m);
  m.mouseFeed.move(1, 2);
  // Three characters need about 25 ms, so all have arrived unread after 30 ms.
  for (int i = 0; i < 30; ++i) m.spend(1000);
  uint8_t status = m.io.in(0x32);
  EXPECT_TRUE(status & 0x10) << int(status);
  EXPECT_TRUE(status & 0x02);
  EXPECT_EQ(m.io.in(0x30), 0x02);  // the last character of the packet survives
  EXPECT_TRUE(m.io.in(0x32) & 0x10);
  m.io.out(0x32, 0x37);  // error reset
  EXPECT_EQ(m.io.in(0x32), 0x05);
  EXPECT_EQ(m.findDevice<SerialPort>()->overruns(), 2u) << "two characters overwritten";
}

struct IrqCounter {
  explicit IrqCounter(Machine& m)
      : hook(m, 0x0C, [this](Machine& mm) {
          ++count;
          bytes.push_back(mm.io.in(0x30));
          // End of interrupt; without it the 8259 would hold back the later characters'
          // interrupts.
          mm.io.out(0x00, 0x20);
        }, "test serial irq") {}
  int count = 0;
  std::vector<uint8_t> bytes;
  // Declared last so that count and bytes exist before the handler is installed and outlive it.
  VectorHook hook;
};

TEST(SerialPort, ReceiveInterruptFollowsSystemPortCBit0) {
  struct Case {
    const char* name;
    uint8_t systemControl;  // written to 37h
    int interrupts;
  } cases[] = {{"RXRE set", 0x01, 3}, {"RXRE clear", 0x00, 0}};
  for (const auto& c : cases) {
    Machine m(serialConfig());
    IrqCounter irq(m);
    setUpPort(m);
    // Clearing bit 4 of the mask unmasks IRQ 4, which arrives at vector 0Ch.
    m.io.out(0x02, m.io.in(0x02) & 0xEF);
    m.io.out(0x37, c.systemControl);
    EXPECT_EQ(m.io.in(0x35) & 0x01, c.systemControl & 1) << c.name;
    m.mouseFeed.move(63, 1);
    for (int i = 0; i < 40; ++i) m.spend(1000);
    EXPECT_EQ(irq.count, c.interrupts) << c.name;
    if (c.interrupts) {
      EXPECT_EQ(irq.bytes, (std::vector<uint8_t>{0x40, 0x3F, 0x01})) << c.name;
    }
  }
}

TEST(SerialPort, ReceiverOffDropsCharacters) {
  Machine m(serialConfig());
  setUpPort(m);
  m.io.out(0x32, 0x33);  // receive enable off
  m.mouseFeed.move(1, 1);
  EXPECT_TRUE(collect(m, 40).empty());
}

}  // namespace
}  // namespace tx::machine

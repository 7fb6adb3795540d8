// The board: a second serial port is one more slot, at ports and a line of its own, and
// a slot on a port already taken is refused.
#include "machine/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/devices/serial-port.h"
#include "machine/machine.h"

namespace tx::machine {
namespace {

constexpr uint16_t kRs232cData = 0x30, kRs232cControl = 0x32;
constexpr uint16_t kSecondData = 0xB1, kSecondControl = 0xB3;
constexpr int kSecondLine = 5;  // master IR5, INT 0Dh

// A port on an oscillator of its own: 19.2 kHz is 1200 baud at the x16 factor; nothing
// gates its interrupt.
SerialPortSlot secondSlot(uint16_t data, uint16_t control) {
  return {"second serial port", data, control, kSecondLine, [] { return 19200.0; }};
}

MachineConfig serialConfig() {
  MachineConfig c;
  c.mouse = MouseKind::Serial;
  return c;
}

// The serial mouse's line on the 8251 at `control`: whatever state it is in, a byte and
// an internal reset bring it to the mode byte; then 7 bits at x16, receiver on. The
// RS-232C port's baud clock is counter 2 of the interval timer, 80h for 1200 baud.
void openLine(Machine& m, uint16_t control) {
  if (control == kRs232cControl) {
    m.io.out(0x77, 0xB6);
    m.io.out(0x75, 0x80);
    m.io.out(0x75, 0x00);
  }
  for (uint8_t v : {uint8_t(0x00), uint8_t(0x40), uint8_t(0x4A), uint8_t(0x37)}) m.io.out(control, v);
}

// Counts the interrupts of one vector and takes the character each one finds.
struct LineListener {
  LineListener(Machine& m, uint8_t vector, uint16_t dataPort)
      : hook(m, vector, [this, dataPort](Machine& mm) {
          bytes.push_back(mm.io.in(dataPort));
          mm.io.out(0x00, 0x20);
        }, "test serial line") {}
  std::vector<uint8_t> bytes;
  VectorHook hook;
};

TEST(Board, ASecondSerialPortWorksBesideTheFirst) {
  MouseFeed secondMouse;  // outlives the machine, whose mouse reads it
  Machine m(serialConfig());
  SerialPort& second = addSerialPort(m, secondSlot(kSecondData, kSecondControl));
  addSerialMouse(m, second, secondMouse);
  EXPECT_EQ(m.io.owner(kSecondData), "second serial port");

  LineListener first(m, 0x0C, kRs232cData), other(m, 0x0D, kSecondData);
  m.io.out(0x02, m.io.in(0x02) & ~0x30);  // unmask IR4 and IR5
  m.io.out(0x37, 0x01);                   // RXRE: the RS-232C interrupt on
  openLine(m, kRs232cControl);
  openLine(m, kSecondControl);

  m.mouseFeed.move(63, 1);
  secondMouse.move(0, -64);
  for (int ms = 0; ms < 40; ++ms) m.spend(1000);
  EXPECT_EQ(first.bytes, (std::vector<uint8_t>{0x40, 0x3F, 0x01})) << "each port carries its own mouse";
  EXPECT_EQ(other.bytes, (std::vector<uint8_t>{0x4C, 0x00, 0x00}));

  // RXRE gates the RS-232C line alone; a reset of the second port leaves the first as it is.
  first.bytes.clear();
  other.bytes.clear();
  m.io.out(0x37, 0x00);
  m.mouseFeed.move(1, 0);
  secondMouse.move(2, 0);
  for (int ms = 0; ms < 40; ++ms) m.spend(1000);
  EXPECT_TRUE(first.bytes.empty());
  EXPECT_EQ(other.bytes, (std::vector<uint8_t>{0x40, 0x02, 0x00}));
  EXPECT_TRUE(m.io.in(kRs232cControl) & SerialPort::kRxRdy) << "the RS-232C port still received";
  EXPECT_EQ(m.io.in(kRs232cData), 0x00);

  m.io.out(kSecondControl, 0x40);  // internal reset: the second port waits for a mode
  m.io.out(0x37, 0x01);
  m.mouseFeed.move(1, 0);
  secondMouse.move(2, 0);
  for (int ms = 0; ms < 40; ++ms) m.spend(1000);
  EXPECT_EQ(first.bytes, (std::vector<uint8_t>{0x40, 0x01, 0x00}));
  EXPECT_EQ(other.bytes.size(), 3u) << "nothing more on the port being reset";
  EXPECT_FALSE(secondMouse.drained()) << "its mouse waits for the line";
}

TEST(Board, ASerialPortOnATakenPortIsRefusedNamingBoth) {
  Machine m(serialConfig());
  try {
    addSerialPort(m, secondSlot(kSecondData, kRs232cControl));
    ADD_FAILURE() << "the second port took 32h";
  } catch (const IoBus::PortTaken& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("0032h"), std::string::npos) << what;
    EXPECT_NE(what.find("RS-232C port"), std::string::npos) << what;
    EXPECT_NE(what.find("second serial port"), std::string::npos) << what;
  }
  EXPECT_EQ(m.io.owner(kSecondData), "") << "the refused port took none of its ports";
  EXPECT_EQ(m.findDevice<SerialPort>()->overruns(), 0u);
  openLine(m, kRs232cControl);
  m.mouseFeed.move(63, 1);
  std::vector<uint8_t> got;
  for (int ms = 0; ms < 40; ++ms) {
    m.spend(1000);
    if (m.io.in(kRs232cControl) & SerialPort::kRxRdy) got.push_back(m.io.in(kRs232cData));
  }
  EXPECT_EQ(got, (std::vector<uint8_t>{0x40, 0x3F, 0x01})) << "the RS-232C port works as before";
}

TEST(Board, AWiringMistakeStopsTheMachinesSetUp) {
  Machine m(serialConfig());
  try {
    wireBoard(m);  // every chip a second time: the first port it maps is taken
    ADD_FAILURE() << "the board was wired twice";
  } catch (const IoBus::PortTaken& e) {
    EXPECT_STREQ(e.what(), "machine set-up: I/O port 0000h is wired twice: to the 8259 pair and to the 8259 pair");
  }
}

}  // namespace
}  // namespace tx::machine

// The keyboard: characters of scan codes, the key matrix, the shift byte, the BIOS
// type-ahead buffer in emulated memory, and the INT 18h services over them.
#include <gtest/gtest.h>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

using KeyboardTest = MachineTest;

// A key is one word, scan code in the high byte and character in the low one: `a` gives 1D61h.
// Keys without a character still give a word, with 00h below the scan code. CAPS and SHIFT cancel
// out on letters, and CTRL turns a letter into its low five bits, so `z` (7Ah) becomes 1Ah with or
// without SHIFT in the way.
TEST_F(KeyboardTest, ScanCodesGiveTheirCharactersUnderTheModifiers) {
  struct Case {
    const char* name;
    std::vector<uint8_t> held;  // modifier keys held down
    uint8_t scan;
    uint8_t code;
  } cases[] = {
      {"a", {}, 0x1D, 'a'},
      {"SHIFT a", {scan::kShift}, 0x1D, 'A'},
      {"CAPS a", {scan::kCaps}, 0x1D, 'A'},
      {"CAPS SHIFT a", {scan::kCaps, scan::kShift}, 0x1D, 'a'},
      {"CTRL a", {scan::kCtrl}, 0x1D, 0x01},
      {"CTRL z", {scan::kCtrl}, 0x29, 0x1A},
      {"CTRL SHIFT c", {scan::kCtrl, scan::kShift}, 0x2B, 0x03},
      {"1", {}, 0x01, '1'},
      {"SHIFT 1", {scan::kShift}, 0x01, '!'},
      {"SHIFT 2", {scan::kShift}, 0x02, '"'},
      {"yen key", {}, 0x0D, 0x5C},
      {"SHIFT ;", {scan::kShift}, 0x26, '+'},
      {"SHIFT :", {scan::kShift}, 0x27, '*'},
      {"SHIFT /", {scan::kShift}, 0x32, '?'},
      {"keypad *", {}, 0x45, '*'},
      {"keypad 9", {}, 0x44, '9'},
      {"RETURN", {}, scan::kReturn, 0x0D},
      {"ESC", {}, scan::kEsc, 0x1B},
      {"BS", {}, scan::kBs, 0x08},
      {"TAB", {}, scan::kTab, 0x09},
      {"SPACE", {}, scan::kSpace, 0x20},
      {"up", {}, scan::kUp, 0x00},
      {"SHIFT HOME/CLR", {scan::kShift}, scan::kHomeClr, 0x00},
      {"HELP", {}, scan::kHelp, 0x00},
      {"f1", {}, scan::kF1, 0x00},
      {"f10", {}, scan::kF10, 0x00},
      {"ROLL UP", {}, scan::kRollUp, 0x00},
      {"DEL", {}, scan::kDel, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing releases the modifiers at the end of a case, so without the reset a held CTRL or
    // CAPS would colour the cases after it.
    m->keyboard.reset();
    for (uint8_t k : c.held) m->keyboard.keyDown(k);
    EXPECT_FALSE(m->keyboard.hasKey()) << "modifiers give no key";
    m->keyboard.keyDown(c.scan);
    auto key = m->keyboard.takeKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, uint16_t(c.scan << 8 | c.code));
    // One press queues one word; a second one left here would be taken as the next key.
    EXPECT_FALSE(m->keyboard.hasKey());
  }
}

// A scan code splits into group (code / 8) and bit (code mod 8): RETURN is 1Ch, so group 3, bit 4,
// value 10h. The sixteen group bytes start at 052Ah in emulated memory, and the shift byte at
// 053Ah follows them directly.
TEST_F(KeyboardTest, MatrixAndShiftByteFollowTheKeys) {
  Keyboard& kb = m->keyboard;
  kb.keyDown(scan::kReturn);
  EXPECT_EQ(m->memory.read8(0, 0x052A + 3), 0x10) << "RETURN is group 3, bit 4";
  EXPECT_EQ(kb.groupState(3), 0x10);
  EXPECT_TRUE(kb.isDown(scan::kReturn));
  kb.keyDown(scan::kShift);
  kb.keyDown(scan::kCtrl);
  EXPECT_EQ(m->memory.read8(0, 0x053A), 0x11);
  EXPECT_EQ(kb.groupState(0x0E), 0x11) << "SHIFT 70h and CTRL 74h in the matrix too";
  // The top bit marks a release and is dropped before the lookup: 9Ch clears the bit that 1Ch set.
  kb.keyUp(scan::kReturn | 0x80);  // a break code names the same key
  kb.keyUp(scan::kShift);
  EXPECT_EQ(kb.groupState(3), 0x00);
  EXPECT_EQ(kb.shiftState(), 0x10);
  kb.keyDown(scan::kGrph);
  kb.keyDown(scan::kKana);
  kb.keyDown(scan::kCaps);
  // CTRL is still held from before and gives 10h; the three new keys add 0Eh.
  EXPECT_EQ(kb.shiftState(), 0x1E);
  // Byte 16 counted from 052Ah would be the shift byte, which holds 1Eh at this point, so a
  // missing bounds check would return that and not 0.
  EXPECT_EQ(kb.groupState(16), 0) << "no group past the matrix";
}

TEST_F(KeyboardTest, BufferHoldsSixteenKeysInOrderAndDropsTheRest) {
  Keyboard& kb = m->keyboard;
  for (int round = 0; round < 3; ++round) {  // the ring wraps around between rounds
    SCOPED_TRACE(round);
    // Twenty keys are offered and sixteen fit. The newest four are lost, and the ones already
    // waiting are not overwritten.
    for (int i = 0; i < 20; ++i) kb.typeByte(uint8_t('A' + i), uint8_t(i));
    EXPECT_EQ(m->memory.read8(0, 0x0528), 16);
    for (int i = 0; i < 16; ++i) {
      auto key = kb.takeKey();
      ASSERT_TRUE(key.has_value()) << i;
      EXPECT_EQ(*key, uint16_t(i << 8 | ('A' + i)));
    }
    EXPECT_FALSE(kb.takeKey().has_value());
    // Two more keys pass through after the ring has emptied, so each round moves eighteen keys and
    // the next begins at another slot. The scan code defaults to 0, so the word equals the bare
    // character.
    kb.typeByte('x');
    kb.typeByte('y');
    EXPECT_EQ(*kb.takeKey(), 'x');
    EXPECT_EQ(*kb.takeKey(), 'y');
  }
}

// The word at 0524h points to the next key to take, the one at 0526h to the next free slot, and
// the byte at 0528h counts the keys waiting. The buffer itself starts at 0502h, and each key moves
// a pointer by two.
TEST_F(KeyboardTest, BufferLivesInTheBiosDataArea) {
  Keyboard& kb = m->keyboard;
  EXPECT_EQ(m->memory.read16(0, 0x0524), 0x0502);
  EXPECT_EQ(m->memory.read16(0, 0x0526), 0x0502);
  kb.typeByte(0x41, 0x1D);
  EXPECT_EQ(m->memory.read16(0, 0x0502), 0x1D41);
  EXPECT_EQ(m->memory.read16(0, 0x0526), 0x0504);
  EXPECT_EQ(m->memory.read8(0, 0x0528), 1);
  // A program that puts a key into the buffer itself is read back like a typed one.
  m->memory.write16(0, 0x0504, 0x1C0D);
  // Storing the word is one part of adding a key; the free-slot pointer and the count have to move
  // with it, as they do for a typed key.
  m->memory.write16(0, 0x0526, 0x0506);
  m->memory.write8(0, 0x0528, 2);
  EXPECT_EQ(*kb.takeKey(), 0x1D41);
  EXPECT_EQ(*kb.peekKey(), 0x1C0D);
  kb.flush();
  EXPECT_FALSE(kb.hasKey());
  // An empty buffer has both pointers at the same slot, wherever in the ring that is.
  EXPECT_EQ(m->memory.read16(0, 0x0524), m->memory.read16(0, 0x0526));
}

// AH picks the service: 00h takes a key, 01h looks at it, 02h gives the shift byte, 04h the key
// group named in AL. Results come back in AX, so the request is loaded again before each call.
TEST_F(KeyboardTest, Int18ReadsKeysStatusShiftAndGroups) {
  Regs& r = m->cpu.regs;
  r.ax = 0x0100;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.bh(), 0) << "status with no key";
  m->keyboard.keyDown(0x1D);
  r.ax = 0x0100;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.bh(), 1);
  EXPECT_EQ(r.ax, 0x1D61);
  EXPECT_TRUE(m->keyboard.hasKey()) << "status leaves the key";
  r.ax = 0x0000;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.ax, 0x1D61);
  EXPECT_FALSE(m->keyboard.hasKey());
  m->keyboard.keyUp(0x1D);

  m->keyboard.keyDown(scan::kReturn);
  // This reads the matrix and not the buffer: the answer falls to 0 on release, although the
  // RETURN word is still queued.
  r.ax = 0x0403;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.ah(), 0x10);
  m->keyboard.keyUp(scan::kReturn);
  r.ax = 0x0403;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.ah(), 0x00);

  m->keyboard.keyDown(scan::kShift);
  r.ax = 0x0200;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(r.al(), 0x01);
}

// The test is inside `interrupt` until a key comes, so the key has to be pressed from the host's
// poll callback. ESC has scan code 00h, which makes the word 001Bh: a zero high byte is still a
// key.
TEST_F(KeyboardTest, Int18ReadWaitsThroughPollsUntilAKeyArrives) {
  host.onPollFn = [this](bool) {
    if (host.polls == 3) m->keyboard.keyDown(scan::kEsc);
  };
  uint64_t t0 = m->clock.now();
  m->cpu.regs.ax = 0x0000;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(m->cpu.regs.ax, 0x001B);
  EXPECT_EQ(host.polls, 3);
  EXPECT_GT(m->clock.now(), t0) << "waiting takes machine time";
}

TEST_F(KeyboardTest, BiosInstallSetsTheModelByteAndTheServiceVector) {
  EXPECT_EQ(m->memory.read8(0, 0x0501) & 0x80, 0) << "5/10 MHz clock family";
  EXPECT_EQ(m->memory.read8(0, 0x0501), Bios::kModelByte);
  // Each vector is a far pointer of four bytes, so that of INT 18h lies at 60h; it has to lead to
  // a handler bound in the CPU.
  EXPECT_TRUE(m->cpu.isBound(m->memory.readFar(0x18 * 4)));
}

// The steps share one machine and run in order. Opposite services follow each other, so a service
// that did nothing would leave the state of the step before and fail.
TEST_F(KeyboardTest, Int18DisplayServicesDriveTheDisplay) {
  Display& d = m->display;
  Regs& r = m->cpu.regs;
  struct Step {
    const char* name;
    uint16_t ax, dx;
    std::function<bool()> holds;
  } steps[] = {
      {"0Dh text off", 0x0D00, 0, [&] { return !d.textOn; }},
      {"0Ch text on", 0x0C00, 0, [&] { return d.textOn; }},
      {"41h graphics off", 0x4100, 0, [&] { return !d.graphicsOn; }},
      {"40h graphics on", 0x4000, 0, [&] { return d.graphicsOn; }},
      {"11h cursor shown", 0x1100, 0, [&] { return d.cursor.shown; }},
      {"12h cursor hidden", 0x1200, 0, [&] { return !d.cursor.shown; }},
      {"10h steady", 0x1001, 0, [&] { return !d.cursor.blink; }},
      {"10h blinking", 0x1000, 0, [&] { return d.cursor.blink; }},
      {"13h cursor at row 2 column 5", 0x1300, 2 * (2 * 80 + 5), [&] { return d.cursor.offset == 330; }},
      {"42h 640x400", 0x4200, 0, [&] { return m->bios.graphicsMode() == 0xC0; }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    r.ax = s.ax;
    r.dx = s.dx;
    // Service 42h takes its mode in CH, and C0h is what `graphicsMode` then reports.
    if (s.ax == 0x4200) r.cx = 0xC000;
    m->cpu.interrupt(0x18);
    EXPECT_TRUE(s.holds());
  }
  // Service 13h takes a byte offset with two bytes to a cell: 330 / 2 is cell 165, or row 2,
  // column 5 at 80 to a row. The text console has to follow the cursor there, or later output
  // would start elsewhere.
  EXPECT_EQ(m->text.consoleRow(), 2);
  EXPECT_EQ(m->text.consoleCol(), 5);
}

}  // namespace
}  // namespace tx::machine::testing

namespace tx::machine::testing {
namespace {

TEST_F(KeyboardTest, Int18ReadTakesHardwareInterruptsWhileItWaits) {
  // -1 tells an interrupt that was never taken from one taken before the first poll.
  int taken = 0, atPoll = -1;
  FarPtr irq = m->cpu.bind(
      [&](Machine& mm) {
        ++taken;
        atPoll = host.polls;
        mm.io.out(0x00, 0x20);
      },
      "test IR3");
  m->memory.writeFar(0x0B * 4, irq);
  m->io.out(0x02, uint8_t(m->io.in(0x02) & ~0x08));
  host.onPollFn = [this](bool) {
    // The request comes one poll before the key, so the wait still has to go on when the interrupt
    // is due. Had it been held until the service returned, `atPoll` would read 2.
    if (host.polls == 1) m->pic.raise(3);
    if (host.polls == 2) m->keyboard.keyDown(scan::kSpace);
  };
  m->cpu.regs.ax = 0x0000;
  m->cpu.interrupt(0x18);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(atPoll, 1) << "taken during the wait, not after it";
  EXPECT_EQ(m->cpu.regs.ax, 0x3420);
  EXPECT_TRUE(m->cpu.regs.interruptsEnabled());
}

}  // namespace
}  // namespace tx::machine::testing

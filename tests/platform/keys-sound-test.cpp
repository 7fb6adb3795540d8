/*
 * Checks keyboard input, the keyboard and DOS interrupts, and sound on the emulated machine. Key
 * presses go in through the machine's keyboard and come out as texts from ReadKey or as state bits
 * from an interrupt. Time is read from the machine's own clock, so the tests can tell a call that
 * queues its sound from one that waits until it has been played.
 */
#include "machine/core/cost.h"
#include "support/platform-fixture.h"

namespace tx::platform::testing {
namespace {

namespace scan = machine::scan;
using KeysTest = PlatformTest;

// A key without a character of its own reads as two bytes, a zero and then its code: up is 0, 72.
Bytes special(int code) { return Bytes{'\0', char(code)}; }

TEST_F(KeysTest, ReadKeyWithNothingWaitingReturnsAtOnce) {
  uint64_t t0 = m.clock.now();
  EXPECT_EQ(p.ReadKey(), "");
  EXPECT_LE(m.clock.now() - t0, machine::cost::kKeyPoll + machine::cost::kStatement);
}

TEST_F(KeysTest, KeysGiveTheirKeyTexts) {
  struct Case {
    uint8_t scan;
    bool shift;
    Bytes text;
    const char* what;
  } cases[] = {
      {scan::kUp, false, special(72), "up"},
      {scan::kDown, false, special(80), "down"},
      {scan::kLeft, false, special(75), "left"},
      {scan::kRight, false, special(77), "right"},
      {scan::kHomeClr, false, special(71), "HOME/CLR"},
      {scan::kHomeClr, true, special(119), "SHIFT+HOME/CLR"},
      {scan::kHelp, false, special(79), "HELP"},
      {scan::kRollUp, false, special(81), "ROLL UP"},
      {scan::kRollDown, false, special(73), "ROLL DOWN"},
      {scan::kIns, false, special(82), "INS"},
      {scan::kDel, false, special(83), "DEL"},
      {scan::kF1, false, special(59), "f1"},
      {0x64, false, special(61), "f3"},
      {scan::kF10, false, special(68), "f10"},
      {scan::kReturn, false, "\r", "RETURN"},
      {scan::kEsc, false, "\x1B", "ESC"},
      {scan::kBs, false, "\b", "BACKSPACE"},
      {scan::kTab, false, "\t", "TAB"},
      {0x01, false, "1", "digit 1"},
      {0x09, false, "9", "digit 9"},
      {0x1D, true, "A", "SHIFT+A"},
      {0x1D, false, "a", "a"},
      {0x45, false, "*", "keypad *"},
      {scan::kSpace, false, " ", "SPACE"},
  };
  for (const auto& c : cases) {
    if (c.shift) m.keyboard.keyDown(scan::kShift);
    m.keyboard.keyDown(c.scan);
    // The key is released before the read, so the text has to be kept from the press.
    m.keyboard.keyUp(c.scan);
    EXPECT_EQ(p.ReadKey(), c.text) << c.what;
    if (c.shift) m.keyboard.keyUp(scan::kShift);
    // A second read finds nothing, so neither release left a key behind.
    EXPECT_EQ(p.ReadKey(), "") << c.what;
  }
}

// A key is what it was when pressed: SHIFT released before the read does not undo it,
// nor does SHIFT pressed after make it shifted.
TEST_F(KeysTest, ShiftHomeIsJudgedWhenThePressWasMade) {
  m.keyboard.keyDown(scan::kShift);
  m.keyboard.keyDown(scan::kHomeClr);
  m.keyboard.keyUp(scan::kHomeClr);
  m.keyboard.keyUp(scan::kShift);
  m.keyboard.keyDown(scan::kHomeClr);
  m.keyboard.keyUp(scan::kHomeClr);
  m.keyboard.keyDown(scan::kShift);
  EXPECT_EQ(p.ReadKey(), special(119));
  EXPECT_EQ(p.ReadKey(), special(71));
  m.keyboard.keyUp(scan::kShift);
}

TEST_F(KeysTest, ModifierKeysAloneGiveNoKey) {
  m.keyboard.keyDown(scan::kShift);
  m.keyboard.keyDown(scan::kCtrl);
  EXPECT_EQ(p.ReadKey(), "");
}

TEST_F(KeysTest, TypedShiftJisArrivesAsTwoOneByteKeys) {
  m.keyboard.typeByte(0x82);
  m.keyboard.typeByte(0xA0);
  m.keyboard.typeByte('x');
  EXPECT_EQ(p.ReadKey(), "\x82");
  EXPECT_EQ(p.ReadKey(), "\xA0");
  EXPECT_EQ(p.ReadKey(), "x");
  EXPECT_EQ(p.ReadKey(), "");
}

TEST_F(KeysTest, DosKeyboardFlushEmptiesTheTypeAhead) {
  for (uint8_t s : {scan::kUp, scan::kReturn, uint8_t(0x1D)}) {
    m.keyboard.keyDown(s);
    m.keyboard.keyUp(s);
  }
  RegBlock r;
  // DOS function 0Ch empties the type-ahead; the zero in the low half asks for no input function
  // after it.
  r.ax = 0x0C00;
  p.CallInterrupt(0x21, r);
  EXPECT_EQ(p.ReadKey(), "");
  m.keyboard.keyDown(scan::kDown);
  EXPECT_EQ(p.ReadKey(), special(80));
}

TEST_F(KeysTest, KeyGroupStateShowsReturnHeld) {
  RegBlock r;
  // Function 4 for key group 3. The answer replaces the high half of ax, where bit 0x10 is RETURN,
  // so ax is loaded anew before each call.
  r.ax = 0x0403;
  p.CallInterrupt(0x18, r);
  EXPECT_EQ(r.ax >> 8 & 0x10, 0);
  m.keyboard.keyDown(scan::kReturn);
  r.ax = 0x0403;
  p.CallInterrupt(0x18, r);
  EXPECT_EQ(r.ax >> 8 & 0x10, 0x10);
  m.keyboard.keyUp(scan::kReturn);
  r.ax = 0x0403;
  p.CallInterrupt(0x18, r);
  EXPECT_EQ(r.ax >> 8 & 0x10, 0);
}

// The host releases RETURN after a few of the program's polls; a loop of key-group
// reads must give it those turns.
struct ReleasingHost : machine::HostLink {
  machine::Machine& m;
  int polls = 0;
  explicit ReleasingHost(machine::Machine& mm) : m(mm) {}
  void onPoll(bool) override {
    if (++polls == 5) m.keyboard.keyUp(scan::kReturn);
    // Ends the test if the loop never sees the release, instead of letting it hang.
    if (polls > 1000) throw machine::PowerOff{1};
  }
};

TEST_F(KeysTest, WaitingForAKeyReleaseGivesTheHostItsTurns) {
  ReleasingHost host(m);
  m.setHost(&host);
  m.keyboard.keyDown(scan::kReturn);
  int passes = 0;
  RegBlock r;
  do {
    // Bit 0x1000 in the loop's condition is the 0x10 bit of the high half, seen in the whole
    // register.
    r.ax = 0x0403;
    p.CallInterrupt(0x18, r);
    ++passes;
  } while (r.ax & 0x1000);
  // The host is local to this test, so the machine must let go of it before it is destroyed.
  m.setHost(nullptr);
  // The fifth poll releases the key and the fifth pass already sees it, which fits one poll per
  // call, made before the state is read.
  EXPECT_EQ(passes, 5);
}

TEST_F(KeysTest, DosDriveFunctionsThroughOneRegisterBlock) {
  RegBlock r;
  r.ax = 0x1900;
  p.CallInterrupt(0x21, r);
  EXPECT_EQ(r.ax & 0xFF, 0);  // A
  // The drive just reported is selected again, so the current drive stays A; it has to be copied
  // before ax is reused.
  r.dx = r.ax & 0xFF;
  r.ax = 0x0E00;
  p.CallInterrupt(0x21, r);
  EXPECT_GE(r.ax & 0xFF, 2);
  EXPECT_EQ(m.dos.currentDrive(), 0);
}

TEST_F(KeysTest, ToneLengthsRoundHalfToEven) {
  struct Case {
    // The lengths fit 22 periods per unit of duration. The ties show the rounding: 5.5 gives 6,
    // 16.5 gives 16 and 27.5 gives 28.
    float duration;
    int periods;
  } cases[] = {{0.1f, 2}, {0.2f, 4}, {0.4f, 9}, {0.5f, 11}, {1.0f, 22}, {0.0f, 0},
               {0.25f, 6}, {0.75f, 16}, {1.25f, 28}, {2.0f, 44}};
  for (const auto& c : cases) EXPECT_EQ(Platform::tonePeriods(c.duration), c.periods) << c.duration;
}

TEST_F(KeysTest, TonesQueueOneAfterAnother) {
  uint64_t t0 = m.clock.now();
  // The two tones take 11 and 22 periods, and the second starts when the first ends.
  p.PlayTone(440, 0.5f);
  p.PlayTone(880, 1.0f);
  EXPECT_LT(m.clock.now() - t0, 1000u);  // queued, not waited for
  // 33 periods of the 600.6 Hz sound timer.
  EXPECT_NEAR(double(m.beeper.busyUntil() - t0), 33 / 600.6 * 1e6, 200);
}

TEST_F(KeysTest, BackgroundMusicReturnsAtOnceForegroundWaitsItOut) {
  uint64_t t0 = m.clock.now();
  // MB asks for background play. At T120 a sixty-fourth lasts 31.25 ms, so the notes together come
  // to more than 300 ms.
  p.PlayMusic("T120MBO2L64DGDGDGDGDGDG");
  EXPECT_LT(m.clock.now() - t0, 1000u);
  EXPECT_GT(m.beeper.busyUntil(), m.clock.now() + 300'000);

  // Lets the first tune run out, or its rest would count in the time measured for the second. That
  // one has no MB and is waited for, so the setting does not carry over.
  m.spend(m.beeper.busyUntil() - m.clock.now());
  uint64_t t1 = m.clock.now();
  p.PlayMusic("T120O3L24CDEF");  // four notes of 1/12 second
  EXPECT_GE(m.clock.now(), m.beeper.busyUntil());
  EXPECT_NEAR(double(m.clock.now() - t1), 4e6 / 12, 2000);
}

TEST_F(KeysTest, ForegroundMusicKeepsPollingForEvents) {
  int runs = 0;
  p.ArmTimerEvent(0.1, [&] { ++runs; });
  p.PlayMusic("T120O3L4C");  // half a second
  // The event comes due while the tune is still playing, and one arming gives one run.
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tx::platform::testing

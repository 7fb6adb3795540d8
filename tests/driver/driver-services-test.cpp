/*
 * Issues the driver's INT 33h functions and calls its far entry, then compares registers, resident
 * variables, vectors and the interrupt mask with what is expected. With a DriverFixture, call()
 * loads the registers, raises the interrupt and returns them, and drv() reads variables out of the
 * resident segment. Where the earlier vectors matter, a test sets them first, then allocates the
 * block, writes the load image and installs, because installation saves the vectors it finds.
 * State carries over from call to call within a test.
 */
#include <gtest/gtest.h>

#include "support/driver-fixture.h"

namespace tx::driver::testing {
namespace {

using namespace layout;

TEST(DriverServices, ResetReportsStatusAndCentresWithFullRanges) {
  DriverFixture f;
  f.call(4, 0, 10, 10);
  f.call(7, 0, 100, 200);
  Regs r = f.call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(f.posX(), 320);
  EXPECT_EQ(f.posY(), 200);
  f.call(4, 0, 2000, -5);
  // The range of 100 to 200 set before the reset must be gone. -5 arrives as 0xFFFB and has to be
  // taken as signed, or Y would end at the bottom edge.
  EXPECT_EQ(f.posX(), 639);
  EXPECT_EQ(f.posY(), 0);
}

TEST(DriverServices, UnlistedNumbersReturnEveryRegisterUnchanged) {
  DriverFixture f;
  for (uint16_t ax : {0x0022, 0x0024, 0x0030, 0x0080, 0x00FD}) {
    // Starts from the live registers so that the stack stays usable; the others get distinct
    // values, so that a swap shows too.
    Regs before = f.m.cpu.regs;
    before.ax = ax;
    before.bx = 0x1234;
    before.cx = 0x5678;
    before.dx = 0x9ABC;
    before.si = 0x1111;
    before.di = 0x2222;
    before.es = 0x3333;
    before.ds = 0x4444;
    f.m.cpu.regs = before;
    f.m.cpu.interrupt(0x33);
    Regs after = f.m.cpu.regs;
    EXPECT_EQ(after.ax, before.ax) << ax;
    EXPECT_EQ(after.bx, before.bx) << ax;
    EXPECT_EQ(after.cx, before.cx) << ax;
    EXPECT_EQ(after.dx, before.dx) << ax;
    EXPECT_EQ(after.si, before.si) << ax;
    EXPECT_EQ(after.di, before.di) << ax;
    EXPECT_EQ(after.es, before.es) << ax;
    EXPECT_EQ(after.ds, before.ds) << ax;
    EXPECT_EQ(after.sp, before.sp) << ax;
  }
}

TEST(DriverServices, HighFunctionBytePassesToThePreviousHandler) {
  machine::Machine m(configWith(MouseKind::Bus));
  RecordingHandler previous(m);
  m.memory.writeFar(0x33 * 4, previous.at);
  auto block = m.dos.allocate(kResidentBytes / 16);
  Driver(m, block.value).writeLoadImage();
  ASSERT_TRUE(installResident(m, block.value, Kind::Bus));
  // The low byte alone would be a reset; the nonzero high byte sends the call on.
  m.cpu.regs.ax = 0x0100;
  m.cpu.regs.bx = 0x4242;
  m.cpu.interrupt(0x33);
  ASSERT_EQ(previous.calls.size(), 1u);
  EXPECT_EQ(previous.calls[0].ax, 0x0100);
  EXPECT_EQ(previous.calls[0].bx, 0x4242);
}

// The level is a signed byte: 0 shows the cursor, below 0 hides it. A show stops at 0, so spare
// shows are lost, while hides add up: from -1, three of them reach -4. The long rows check that
// the byte stops at its lowest value instead of wrapping to a positive one.
TEST(DriverServices, ShowHideCountNeedsAsManyShowsAsHides) {
  struct Case {
    const char* name;
    std::vector<uint16_t> calls;
    int level;
  } cases[] = {
      {"reset", {0}, -1},
      {"show", {0, 1}, 0},
      {"show at level 0 stays", {0, 1, 1, 1}, 0},
      {"two hides one show", {0, 1, 2, 2, 1}, -1},
      {"two hides two shows", {0, 1, 2, 2, 1, 1}, 0},
      {"hide goes on down", {0, 2, 2, 2}, -4},
      {"129 hides stop at the lowest count", std::vector<uint16_t>(130, 2), Driver::kLowestLevel},
      {"a shape change at the lowest count keeps it", [] {
         std::vector<uint16_t> v(130, 2);
         v.push_back(0x10);
         v.push_back(0xFF);
         return v;
       }(), Driver::kLowestLevel},
  };
  for (const auto& c : cases) {
    DriverFixture f;
    for (uint16_t ax : c.calls) f.call(ax);
    EXPECT_EQ(f.drv().get(cursorLevel), c.level) << c.name;
  }
}

// The two functions choose the button differently. 05h looks at bit 0 of BX, so 2 is the left
// button; 06h takes 1 and 2 alike as the right one.
TEST(DriverServices, PressAndReleaseSelection) {
  struct Case {
    uint16_t ax, bx;
    bool right;
  } cases[] = {{5, 0, false}, {5, 1, true}, {5, 2, false}, {5, 3, true},
               {6, 0, false}, {6, 1, true}, {6, 2, true}};
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(4, 0, 100, 50);
    // Press and release the chosen button once.
    (c.right ? f.m.mouseFeed.right : f.m.mouseFeed.left) = true;
    f.wait(30);
    (c.right ? f.m.mouseFeed.right : f.m.mouseFeed.left) = false;
    f.wait(30);
    Regs r = f.call(c.ax, c.bx);
    EXPECT_EQ(r.bx, 1) << c.ax << "/" << c.bx;
    EXPECT_EQ(r.cx, 100) << c.ax << "/" << c.bx;
    EXPECT_EQ(r.dx, 50) << c.ax << "/" << c.bx;
    EXPECT_EQ(f.call(c.ax, c.bx).bx, 0) << "count cleared " << c.ax << "/" << c.bx;
    // The other button's record saw nothing.
    EXPECT_EQ(f.call(c.ax, c.right ? 0 : 1).bx, 0) << c.ax << "/" << c.bx;
  }
}

// After the reset the position is (320, 200). Limits are sorted first, then the position is pulled
// to the nearest one: 400 to 500 moves X to 400, 10 to 20 moves it to 20, and 600, 100 leaves 320
// alone.
TEST(DriverServices, RangesTakeLimitsInEitherOrderAndMoveThePosition) {
  struct Case {
    uint16_t fn, a, b;
    int16_t minExpected, maxExpected, pos;
  } cases[] = {
      {7, 600, 100, 100, 600, 320},
      {7, 400, 500, 400, 500, 400},
      {7, 10, 20, 10, 20, 20},
      {8, 300, 250, 250, 300, 250},
      {8, 0, 100, 0, 100, 100},
  };
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(c.fn, 0, c.a, c.b);
    Driver d = f.drv();
    EXPECT_EQ(d.get(c.fn == 7 ? minX : minY), c.minExpected) << c.fn << " " << c.a << "," << c.b;
    EXPECT_EQ(d.get(c.fn == 7 ? maxX : maxY), c.maxExpected) << c.fn << " " << c.a << "," << c.b;
    EXPECT_EQ(c.fn == 7 ? f.posX() : f.posY(), c.pos) << c.fn << " " << c.a << "," << c.b;
  }
}

TEST(DriverServices, UserMaskKeepsHighByteAndDropsBits5To7) {
  struct Case {
    uint16_t cx, stored;
  } cases[] = {{0x00FF, 0x001F}, {0x0F1F, 0x0F1F}, {0x00E0, 0x0000}, {0xFFFF, 0xFF1F}};
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0x0C, 0, c.cx, 0x1234, 0, 0, 0x5678);
    // 14h returns the old handler while setting the new one, so this reads back what 0Ch stored:
    // 0x00FF & 0xFF1F = 0x001F. No sample arrives in between, so the made-up address is never
    // called.
    Regs r = f.call(0x14, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.cx, c.stored) << std::hex << c.cx;
    EXPECT_EQ(r.es, 0x5678);
    EXPECT_EQ(r.dx, 0x1234);
  }
}

// The ratio is a divisor when counts become pixels, so zero must not be stored. With a refused
// value in either register the defaults 8 and 16 stand.
TEST(DriverServices, MickeyRatioRefusesZeroAndNegative) {
  struct Case {
    int16_t cx, dx;
    int16_t x, y;
  } cases[] = {{4, 32, 4, 32}, {0, 16, 8, 16}, {8, 0, 8, 16}, {-1, 16, 8, 16}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(0x0F, 0, uint16_t(c.cx), uint16_t(c.dx));
    EXPECT_EQ(f.drv().get(mickeysPer8X), c.x) << c.cx << "," << c.dx;
    EXPECT_EQ(f.drv().get(mickeysPer8Y), c.y) << c.cx << "," << c.dx;
  }
}

// A slot is known by its modifier bits, 0xE0 of the mask; the low five bits are its events. 0x61
// and 0x63 share the modifiers 0x60, so the second replaces the first. With 0x60, 0x20 and 0x80 in
// use the three slots are full, and another combination fails until one is freed.
TEST(DriverServices, AlternateHandlerSlots) {
  DriverFixture f;
  f.call(0);
  constexpr uint16_t kFail = 0xFFFF;
  // Of three free slots the search remembers the last one it saw.
  EXPECT_EQ(f.call(0x18, 0, 0x0001, 0x1000, 0, 0, 0x2000).ax, kFail) << "no modifier bit";
  EXPECT_EQ(f.call(0x18, 0, 0x0061, 0x1000, 0, 0, 0x2000).ax, 0x18);
  EXPECT_EQ(f.drv().word(uint16_t(f.drv().altSlot(2) + 4)), 0x0061) << "last free slot taken";
  EXPECT_EQ(f.call(0x18, 0, 0x0063, 0x1100, 0, 0, 0x2000).ax, 0x18) << "same combination replaces";
  Regs g = f.call(0x19, 0, 0x0060);
  EXPECT_EQ(g.bx, 0x2000);
  EXPECT_EQ(g.dx, 0x1100);
  EXPECT_EQ(g.cx, 0x0063);
  EXPECT_EQ(f.call(0x18, 0, 0x0022, 0x1200, 0, 0, 0x2000).ax, 0x18);
  EXPECT_EQ(f.call(0x18, 0, 0x0082, 0x1300, 0, 0, 0x2000).ax, 0x18);
  EXPECT_EQ(f.call(0x18, 0, 0x00E2, 0x1400, 0, 0, 0x2000).ax, kFail) << "table full";
  // Freeing with 0:0 makes room again.
  EXPECT_EQ(f.call(0x18, 0, 0x0061, 0, 0, 0, 0).ax, 0x18);
  Regs gone = f.call(0x19, 0, 0x0060);
  EXPECT_EQ(gone.ax, kFail);
  // A failed lookup clears BX, CX and DX, so no stale address is left for the caller to use.
  EXPECT_EQ(gone.bx | gone.cx | gone.dx, 0);
  EXPECT_EQ(f.call(0x18, 0, 0x00E2, 0x1400, 0, 0, 0x2000).ax, 0x18);
  Regs none = f.call(0x19, 0x55, 0);
  EXPECT_EQ(none.ax, kFail);
  EXPECT_EQ(none.bx | none.cx | none.dx, 0);
}

TEST(DriverServices, SlotSearchRemembersTheLastFreeSlot) {
  DriverFixture f;
  Driver d = f.drv();
  // Slots 1 and 3 free, slot 2 Shift+Ctrl.
  d.setWord(uint16_t(d.altSlot(1) + 4), 0x0061);
  int freeSlot = -2;
  // Indexes count from 0, so the second slot is 1. The match is exact: in the next line Shift
  // alone does not find Shift+Ctrl.
  EXPECT_EQ(d.findAltSlot(0x0060, &freeSlot), 1);
  EXPECT_EQ(d.findAltSlot(0x0020, &freeSlot), -1);
  EXPECT_EQ(freeSlot, 2);
  // Without a modifier bit the answer is no match and no free slot either; an empty slot's zero
  // mask must not pass for a hit.
  EXPECT_EQ(d.findAltSlot(0x001F, &freeSlot), -1);
  EXPECT_EQ(freeSlot, -1);
}

TEST(DriverServices, SensitivityBytesAndFactors) {
  // 256 is one to one. The values up to 2 stop the axis, and those from 100 on share the factor
  // 896, or 3.5 times.
  struct Case {
    uint8_t v;
    uint16_t factor;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 8}, {28, 128}, {32, 128}, {50, 256}, {100, 896}, {200, 896}, {255, 896}};
  for (const auto& c : cases) EXPECT_EQ(Driver::sensitivityFactor(c.v), c.factor) << int(c.v);

  DriverFixture f;
  f.call(0x1A, 200, 0, 30);
  Regs r = f.call(0x1B);
  EXPECT_EQ(r.bx, 200);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 30);
  EXPECT_EQ(f.drv().get(factorX), 896);
  EXPECT_EQ(f.drv().get(factorY), 0);
  // The information record leads to the bytes another copy reads.
  Regs info = f.call(0x6D);
  // The record holds the first node's address at offset 8. A node has the next node at 0, its
  // block's size at 2 and the block's address at 4.
  uint16_t node = f.m.memory.read16(info.es, uint16_t(info.di + 8));
  uint16_t block = f.m.memory.read16(info.es, uint16_t(node + 4));
  EXPECT_EQ(f.m.memory.read8(info.es, uint16_t(block + 0x4E)), 200);
  EXPECT_EQ(f.m.memory.read8(info.es, uint16_t(block + 0x4F)), 0);
  EXPECT_EQ(f.m.memory.read8(info.es, uint16_t(block + 0x45)), 30);
}

// The results work out as the speed divided by 40 samples a second, rounded, then scaled by the
// threshold's factor and cut down. 128 / 40 gives 3; at sensitivity 100 that is 3 * 896 / 256 =
// 10.5, stored as 10, and 20 / 40 = 0.5 becomes 1.
TEST(DriverServices, ThresholdPerSample) {
  struct Case {
    uint16_t speed;
    uint8_t thresholdSens;
    uint16_t perSample;
  } cases[] = {{128, 50, 3}, {0, 50, 0}, {20, 50, 1}, {400, 50, 10}, {128, 100, 10}, {128, 30, 1}, {128, 0, 0}};
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(0x1A, 50, 50, c.thresholdSens);
    f.call(0x13, 0, 0, c.speed);
    EXPECT_EQ(f.drv().get(thresholdPerSample), c.perSample) << c.speed << " " << int(c.thresholdSens);
  }
}

TEST(DriverServices, InformationRecordRegionsAndSignature) {
  DriverFixture f;
  Regs info = f.call(0x6D);
  EXPECT_EQ(info.es, f.seg);
  const uint8_t head[8] = {0x06, 0x01, 0x01, 0x02, 0x01, 0x15, 0x01, 0x00};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.m.memory.read8(info.es, uint16_t(info.di + i)), head[i]) << i;
  std::vector<uint16_t> sizes;
  // A next address of 0 ends the list. The sizes add up to 102 + 0 + 302 + 18 + 71 + 6 = 499,
  // which is the buffer size 15h reports.
  for (uint16_t node = f.m.memory.read16(info.es, uint16_t(info.di + 8)); node;
       node = f.m.memory.read16(info.es, node))
    sizes.push_back(f.m.memory.read16(info.es, uint16_t(node + 2)));
  EXPECT_EQ(sizes, (std::vector<uint16_t>{102, 0, 302, 18, 71, 6}));
  EXPECT_EQ(f.call(0x15).bx, 499);

  Regs sig = f.call(0x4D);
  std::string text;
  for (int i = 0; i < 28; ++i) text += char(f.m.memory.read8(sig.es, uint16_t(sig.di + i)));
  EXPECT_EQ(text, "pointer driver marker 1.0 >>");
  machine::FarPtr v = f.m.memory.readFar(0x33 * 4);
  EXPECT_EQ(v.seg, f.seg);
  // The 28 characters begin 12 bytes into the 40 in front of the entry and so end right at it: 12
  // + 28 = 40.
  EXPECT_EQ(sig.di, v.off - 40 + 12);
  EXPECT_EQ(f.m.memory.read8(v.seg, v.off), 0xEB) << "a short jump at the entry";
}

TEST(DriverServices, SaveAndRestoreState) {
  DriverFixture f;
  f.call(0);
  f.call(4, 0, 100, 120);
  f.call(0x1A, 70, 20, 40);
  const uint16_t bufSeg = 0x7000;
  f.call(0x16, 0, 0, 0, 0, 0, bufSeg);
  f.call(4, 0, 500, 300);
  f.call(0x1A, 50, 50, 50);
  f.call(0x17, 0, 0, 0, 0, 0, bufSeg);
  EXPECT_EQ(f.posX(), 100);
  EXPECT_EQ(f.posY(), 120);
  Regs s = f.call(0x1B);
  EXPECT_EQ(s.bx, 70);
  EXPECT_EQ(s.cx, 20);
  EXPECT_EQ(s.dx, 40);
  EXPECT_EQ(f.m.memory.read16(bufSeg, 0), f.drv().get(thresholdPerSample)) << "regions in list order";
}

// A buffer that 16h could not have written is refused whole: nothing of it comes back.
TEST(DriverServices, RestoreRefusesStatesTheServicesWouldNotSet) {
  const uint16_t bufSeg = 0x7000;
  struct Case {
    const char* name;
    uint16_t field;
    uint16_t value;
    bool word;
  } cases[] = {
      {"ratio 0", mickeysPer8X.off, 0, true},
      {"negative ratio", mickeysPer8Y.off, 0xFFF0, true},
      {"level above 0", cursorLevel.off, 1, false},
      {"level at the byte's least", cursorLevel.off, 0x80, false},
      {"row width 200", rowBytes.off, 200, false},
      {"even row width", rowBytes.off, 4, false},
      {"17 rows", imageRows.off, 17, false},
      {"image size out of step", imageBytes.off, 47, true},
      {"mask shift 8", maskShift.off, 8, false},
      {"area rows out of step", maxAreaRows.off, 200, true},
      {"screen width 0", screenWidth.off, 0, true},
      {"range the wrong way round", minX.off, 700, true},
      {"position outside the range", posY.off, 400, true},
      {"tracking far outside", trackX.off, 0x8000, true},
  };
  // One field at a time is spoiled in a buffer that 16h has just filled, so only that value can
  // cause the refusal.
  for (const auto& c : cases) {
    DriverFixture f;
    f.call(0);
    f.call(4, 0, 100, 120);
    f.call(0x16, 0, 0, 0, 0, 0, bufSeg);
    // The buffer holds the regions back to back, whatever lies between them in the driver. Each
    // check that follows adds the sizes of the regions before the field's own, and the last one
    // that holds wins, so the checks must stay in rising address order.
    uint16_t regionStart = kMove;  // the movement block leads the buffer
    uint16_t at = uint16_t(c.field - regionStart);
    if (c.field >= kImage) at = uint16_t(kMoveSize + (c.field - kImage));
    if (c.field >= kPos) at = uint16_t(kMoveSize + kImageSize + (c.field - kPos));
    if (c.field >= kDraw) at = uint16_t(kMoveSize + kImageSize + kPosSize + (c.field - kDraw));
    if (c.field >= kCopy) at = uint16_t(kMoveSize + kImageSize + kPosSize + kDrawSize + (c.field - kCopy));
    // A byte field is written as a byte: a word would change its neighbour too.
    if (c.word)
      f.m.memory.write16(bufSeg, at, c.value);
    else
      f.m.memory.write8(bufSeg, at, uint8_t(c.value));
    f.call(4, 0, 500, 300);
    f.call(0x17, 0, 0, 0, 0, 0, bufSeg);
    EXPECT_EQ(f.posX(), 500) << c.name;
    Driver d = f.drv();
    EXPECT_EQ(d.get(mickeysPer8X), 8) << c.name;
    EXPECT_EQ(d.get(rowBytes), 3) << c.name;
    EXPECT_EQ(d.get(cursorLevel), -1) << c.name;
    // The driver goes on working: a sample moves the pointer.
    f.busSample(4, 0);
    EXPECT_EQ(f.posX(), 508) << c.name;
  }
}

// A program that ends inside its handler never returns to the routine that would lower
// the guards; the next program's reset clears them, so its handler is called and its
// cursor follows.
TEST(DriverServices, ResetAfterAProgramEndedInsideItsHandlerClearsTheGuards) {
  DriverFixture f;
  f.call(0);
  RecordingHandler ending(f.m, [](machine::Machine& m) { m.dos.terminate(0); });
  f.call(0x0C, 0, 0x01, ending.at.off, 0, 0, ending.at.seg);
  f.call(1);
  f.m.mouseFeed.move(4, 0);
  // Terminating throws through the driver's routine, so the step that lowers handlerBusy is
  // skipped.
  EXPECT_THROW(f.wait(40), machine::ProgramExit);
  EXPECT_EQ(f.drv().get(handlerBusy), 1) << "the guard stays up until a reset";
  // Guard up with no routine running is the state an abandoned handler leaves. In the next test
  // the reset comes while the routine is still active, and there the guard must stay up.
  EXPECT_EQ(f.drv().get(routinesRunning), 0);

  f.call(0);
  RecordingHandler next(f.m);
  f.call(0x0C, 0, 0x01, next.at.off, 0, 0, next.at.seg);
  f.call(1);
  f.busSample(4, 0);
  EXPECT_EQ(next.calls.size(), 1u);
  EXPECT_EQ(f.drv().get(drawnX), 328) << "the cursor follows";
}

// From inside a handler, a reset leaves the guards to the routine that lowers them.
TEST(DriverServices, ResetFromInsideAHandlerLeavesTheGuardsToTheRoutine) {
  DriverFixture f;
  f.call(0);
  int seen = -1;
  RecordingHandler resetting(f.m, [&](machine::Machine& m) {
    // The reset returns values in the registers, so the handler puts back those it was called
    // with.
    Regs saved = m.cpu.regs;
    m.cpu.regs.ax = 0;
    m.cpu.interrupt(0x33);
    seen = Driver(m, f.seg).get(handlerBusy);
    m.cpu.regs = saved;
  });
  f.call(0x0C, 0, 0x01, resetting.at.off, 0, 0, resetting.at.seg);
  f.busSample(4, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(f.drv().get(handlerBusy), 0);
  EXPECT_EQ(f.drv().get(routinesRunning), 0);
}

// A set bit 5 in the interrupt mask register at port 0Ah blocks the bus mouse's line, the one
// behind vector 15h.
bool lineMasked(machine::Machine& m) { return m.io.in(0x0A) & 0x20; }

// Services up to 21h unmask the line on the way out, so the first call after installation lets
// samples in. FEh masks or unmasks it directly by BX, and 1Fh holds it masked until 20h.
TEST(DriverServices, MouseLineUnmaskedAfterServicesUnlessDisabled) {
  DriverFixture f;
  EXPECT_TRUE(lineMasked(f.m)) << "installation leaves the line masked";
  f.call(0x22);
  EXPECT_TRUE(lineMasked(f.m)) << "numbers above 21h do not unmask";
  f.call(3);
  EXPECT_FALSE(lineMasked(f.m));
  f.call(0xFE, 0);
  EXPECT_TRUE(lineMasked(f.m));
  f.call(0xFE, 1);
  EXPECT_FALSE(lineMasked(f.m));
  f.call(0x1F);
  EXPECT_TRUE(lineMasked(f.m));
  f.call(3);
  EXPECT_TRUE(lineMasked(f.m)) << "disabled stays masked";
  f.call(0x20);
  EXPECT_FALSE(lineMasked(f.m));
}

TEST(DriverServices, DisableGivesBackTheVectorsAndEnableTakesThemAgain) {
  machine::Machine m(configWith(MouseKind::Bus));
  RecordingHandler oldHw(m), oldInt33(m);
  m.memory.writeFar(0x15 * 4, oldHw.at);
  m.memory.writeFar(0x33 * 4, oldInt33.at);
  auto block = m.dos.allocate(kResidentBytes / 16);
  Driver(m, block.value).writeLoadImage();
  ASSERT_TRUE(installResident(m, block.value, Kind::Bus));
  machine::FarPtr routine{block.value, kHwRoutine};
  EXPECT_EQ(m.memory.readFar(0x15 * 4), routine);

  m.cpu.regs.ax = 0x1F;
  m.cpu.interrupt(0x33);
  EXPECT_EQ(m.cpu.regs.ax, 0x1F);
  EXPECT_EQ((machine::FarPtr{m.cpu.regs.es, m.cpu.regs.bx}), oldInt33.at);
  EXPECT_EQ(m.memory.readFar(0x15 * 4), oldHw.at);

  m.cpu.regs.ax = 0x20;
  // INT 33h itself stays hooked after 1Fh; otherwise nobody would answer this 20h.
  m.cpu.interrupt(0x33);
  EXPECT_EQ(m.memory.readFar(0x15 * 4), routine);

  // Someone else takes the vector: disabling leaves it to them and reports failure.
  RecordingHandler other(m);
  m.memory.writeFar(0x15 * 4, other.at);
  m.cpu.regs.ax = 0x1F;
  // Putting the old vector back now would cut the other program off, so the driver leaves it alone
  // and answers FFFFh.
  m.cpu.interrupt(0x33);
  EXPECT_EQ(m.cpu.regs.ax, 0xFFFF);
  EXPECT_EQ(m.memory.readFar(0x15 * 4), other.at);
}

// The far entry: four near addresses of variables in the caller's data segment.
struct FarCaller {
  explicit FarCaller(DriverFixture& f) : f(f) {}
  // The four values lie in DS from 0100h on, with extra directly behind them, and the stack
  // carries only their addresses. The driver writes results into the same words, so they are read
  // back after the call.
  std::array<uint16_t, 4> call(std::array<uint16_t, 4> vars, std::array<uint16_t, 3> extra = {}) {
    machine::Machine& m = f.m;
    const uint16_t ds = 0x6000, base = 0x0100;
    for (int i = 0; i < 4; ++i) m.memory.write16(ds, uint16_t(base + 2 * i), vars[i]);
    for (int i = 0; i < 3; ++i) m.memory.write16(ds, uint16_t(base + 8 + 2 * i), extra[i]);
    m.cpu.regs.ds = ds;
    m.cpu.regs.es = ds;
    uint16_t sp = m.cpu.regs.sp;
    for (int i = 0; i < 4; ++i) m.cpu.push(uint16_t(base + 2 * i));  // first variable first
    machine::FarPtr entry = m.memory.readFar(0x33 * 4);
    // Skips the two-byte short jump at the interrupt entry.
    m.cpu.farCall({entry.seg, uint16_t(entry.off + 2)});
    EXPECT_EQ(m.cpu.regs.sp, sp) << "RETF 8 removes the four variable addresses";
    std::array<uint16_t, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = m.memory.read16(ds, uint16_t(base + 2 * i));
    return out;
  }
  DriverFixture& f;
};

TEST(DriverServices, FarEntryPassesFourVariables) {
  DriverFixture f;
  FarCaller basic(f);
  auto reset = basic.call({0, 7, 7, 7});
  EXPECT_EQ(reset, (std::array<uint16_t, 4>{0xFFFF, 2, 7, 7}));
  basic.call({4, 0, 111, 222});
  auto pos = basic.call({3, 9, 9, 9});
  EXPECT_EQ(pos, (std::array<uint16_t, 4>{3, 0, 111, 222})) << "03h writes y into the fourth";
  // 09h takes the masks at the fourth variable's address and leaves it unchanged.
  auto shape = basic.call({9, 0, 0, 0x1234});
  EXPECT_EQ(shape[3], 0x1234);
  // 10h reads four words from the fourth variable on.
  basic.call({0x10, 0, 0, 10}, {20, 30, 40});
  Driver d = f.drv();
  EXPECT_EQ(d.get(exclLeft), 10);
  EXPECT_EQ(d.get(exclTop), 20);
  EXPECT_EQ(d.get(exclRight), 30);
  EXPECT_EQ(d.get(exclBottom), 40);
}

}  // namespace
}  // namespace tx::driver::testing

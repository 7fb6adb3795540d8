/*
 * Runs the game's mouse calls against a simulated driver and checks which driver functions they
 * reach, with which registers, and what comes back. The simulated driver keeps a log of its calls
 * and its own show count, so a test can compare what the game asked for with what was passed on.
 * Tests that need a driver install it before they make a call, and the error tests leave it out
 * and collect the error through a trap.
 */
#include "mouse/mouse.h"

#include <gtest/gtest.h>

#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;

TEST(MouseModule, ShowAndHideNeverNestTheDriversCount) {
  // Each case is a sequence of game calls ('s' show, 'h' hide) and the driver calls of
  // functions 1 and 2 they must make.
  struct Case {
    const char* calls;
    int shows, hides;
    bool shownAtEnd;
  } cases[] = {
      {"s", 1, 0, true},         // the flag starts at "hidden": the first show reaches the driver
      {"h", 0, 0, false},
      {"hh", 0, 0, false},
      {"shh", 1, 1, false},      // a second hide is not passed on
      {"ss", 1, 0, true},
      {"shshsh", 3, 3, false},
      {"shhhss", 2, 1, true},
  };
  for (const auto& c : cases) {
    Rig r;
    r.withMouse();
    ASSERT_EQ(MouseDetect(r.g), -1);
    // Any letter other than 's' counts as a hide. In "shhhss" the first show and the first hide
    // reach the driver, two hides are dropped, the next show gets through and the last is dropped:
    // two shows, one hide.
    for (const char* k = c.calls; *k; ++k) (*k == 's') ? MouseShow(r.g) : MouseHide(r.g);
    EXPECT_EQ(r.mouse.count(1), c.shows) << c.calls;
    EXPECT_EQ(r.mouse.count(2), c.hides) << c.calls;
    EXPECT_EQ(r.mouse.shown(), c.shownAtEnd) << c.calls;
    EXPECT_GE(r.mouse.level, -1) << c.calls << ": the driver's count went below one hide";
  }
}

TEST(MouseModule, DetectionIsCachedOnlyWhenADriverAnswered) {
  Rig r;
  // No driver: the dummy IRET leaves AX at 0, and every detection asks again.
  EXPECT_EQ(MouseDetect(r.g), 0);
  EXPECT_EQ(MouseDetect(r.g), 0);
  // The count is set before the detection that finds the driver, because that detection is what
  // fills MouseButtons.
  r.mouse.buttonCount = 3;
  r.mouse.install(r.m);
  EXPECT_EQ(MouseDetect(r.g), -1);
  EXPECT_EQ(r.g.mouse.MouseButtons, 3);
  EXPECT_EQ(MouseDetect(r.g), -1);
  MouseShow(r.g);
  MouseSetPos(r.g, 10, 20);
  EXPECT_EQ(r.mouse.count(0), 1) << "a cached detection must not reset the driver again";
}

TEST(MouseModule, WithoutADriverEveryServiceRaisesDeviceUnavailable) {
  struct Case {
    const char* name;
    std::function<void(Game&)> call;
  } cases[] = {
      {"show", [](Game& g) { MouseShow(g); }},
      {"hide", [](Game& g) { MouseHide(g); }},
      {"status", [](Game& g) { int16_t y = 1, x = 2, l = 3, rt = 4; MouseStatus(g, y, x, l, rt); }},
      {"set position", [](Game& g) { MouseSetPos(g, 0, 0); }},
      {"ranges", [](Game& g) { MouseSetRanges(g, 0, 0, 399, 639); }},
  };
  for (const auto& c : cases) {
    Rig r;
    std::vector<int> errors;
    // The trap lets the call return after the error, so the list also shows that the error was
    // raised exactly once.
    r.p.ArmTrap([&](int e) { errors.push_back(e); });
    c.call(r.g);
    r.p.DisarmTrap();
    EXPECT_EQ(errors, std::vector<int>{68}) << c.name;
  }
  // Untrapped, the error ends the program.
  Rig r;
  EXPECT_THROW(MouseShow(r.g), platform::ProgramEnd);
}

TEST(MouseModule, StatusPositionAndRangesReachTheDriverAsGiven) {
  Rig r;
  r.withMouse();
  struct Case {
    int buttons;
    int16_t left, right;
  } cases[] = {{0, 0, 0}, {1, -1, 0}, {2, 0, -1}, {3, -1, -1}, {4, 0, 0}, {7, -1, -1}};
  for (const auto& c : cases) {
    r.mouse.x = 123, r.mouse.y = 45, r.mouse.buttons = c.buttons;
    // Both button results start at 9, which is neither 0 nor -1, so a result that was not written
    // fails the comparison.
    int16_t y = 0, x = 0, l = 9, rt = 9;
    MouseStatus(r.g, y, x, l, rt);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(l, c.left) << "buttons " << c.buttons;
    EXPECT_EQ(rt, c.right) << "buttons " << c.buttons;
  }
  r.mouse.calls.clear();
  // The arguments are y before x, minimum before maximum. The driver is told the x range first
  // (function 7, 0 to 640) and then the y range (function 8, 0 to 400).
  MouseSetRanges(r.g, 0, 0, 400, 640);
  MouseSetPos(r.g, 300, 600);
  ASSERT_EQ(r.mouse.calls.size(), 3u);
  EXPECT_EQ(r.mouse.calls[0].ax, 7);
  EXPECT_EQ(r.mouse.calls[0].cx, 0);
  EXPECT_EQ(r.mouse.calls[0].dx, 640);
  EXPECT_EQ(r.mouse.calls[1].ax, 8);
  EXPECT_EQ(r.mouse.calls[1].cx, 0);
  EXPECT_EQ(r.mouse.calls[1].dx, 400);
  EXPECT_EQ(r.mouse.calls[2].ax, 4);
  EXPECT_EQ(r.mouse.calls[2].cx, 600) << "x goes in CX";
  EXPECT_EQ(r.mouse.calls[2].dx, 300) << "y goes in DX";
}

TEST(MouseModule, MouseCallPassesAndReturnsAllFourRegisters) {
  Rig r;
  uint16_t seen[4] = {};
  auto at = r.m.cpu.bind(
      [&](machine::Machine& m) {
        seen[0] = m.cpu.regs.ax, seen[1] = m.cpu.regs.bx, seen[2] = m.cpu.regs.cx, seen[3] = m.cpu.regs.dx;
        m.cpu.regs.ax = 0x1111, m.cpu.regs.bx = 0x2222, m.cpu.regs.cx = 0x3333, m.cpu.regs.dx = 0xFFFF;
      },
      "echo");
  // An interrupt vector takes four bytes, so the one for 33h lies at 0x33 * 4 = 0xCC.
  r.m.memory.writeFar(0x33 * 4, at);
  // The registers are unsigned and the arguments signed, with the same 16 bits: -2 arrives as
  // FFFEh, and FFFFh comes back as -1.
  int16_t ax = 21, bx = 5, cx = -2, dx = 640;
  MouseCall(r.g, ax, bx, cx, dx);
  EXPECT_EQ(seen[0], 21);
  EXPECT_EQ(seen[1], 5);
  EXPECT_EQ(seen[2], 0xFFFE);
  EXPECT_EQ(seen[3], 640);
  EXPECT_EQ(ax, 0x1111);
  EXPECT_EQ(bx, 0x2222);
  EXPECT_EQ(cx, 0x3333);
  EXPECT_EQ(dx, -1);
}

}  // namespace
}  // namespace tx::game

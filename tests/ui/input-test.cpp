/*
 * Tests keyboard and mouse polling, the waits for release, menu bar commands and the marching
 * selection box. Each input test sets up a Rig, presses keys on the emulated keyboard or sets its
 * mouse, calls one function and checks what it returned and what state it left. Releases that must
 * happen during a wait are scheduled beforehand on the machine's clock, so no second thread is
 * needed. The box test reads pixels back from the screen instead.
 */
#include "ui/input.h"

#include <gtest/gtest.h>

#include <set>

#include "machine/devices/keyboard.h"
#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;
namespace scan = machine::scan;

// Down and up at once: the key reaches the buffer but is no longer held, so a wait for its release
// has nothing to wait for.
void type(Rig& r, uint8_t scanCode) {
  r.m.keyboard.keyDown(scanCode);
  r.m.keyboard.keyUp(scanCode);
}

// The result is -1 when there was a key and 0 when there was none. The key string is overwritten
// either way, but the mouse values change only when a mouse is present.
TEST(Input, PollInputReportsKeysAndButtonsAndEmptiesTheBuffer) {
  Rig r;
  int16_t y = 7, x = 8, left = 9, right = 10;
  platform::Bytes key = "old";
  EXPECT_EQ(PollInput(r.g, y, x, left, right, key), 0);
  EXPECT_EQ(key, "");
  EXPECT_EQ(y, 7) << "no mouse: the caller's values stay";
  EXPECT_EQ(left, 9);

  type(r, scan::kReturn);
  type(r, scan::kDown);  // type-ahead that must not pile up
  EXPECT_EQ(PollInput(r.g, y, x, left, right, key), -1);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(r.p.ReadKey(), "") << "the buffer is emptied after a key";
}

TEST(Input, PollInputWaitsOutAButtonThenReturn) {
  Rig r;
  r.withMouse();
  r.mouse.x = 100, r.mouse.y = 50;
  r.mouse.click(1, 5);
  r.mouse.driftWhileHeld = 3;
  r.m.keyboard.keyDown(scan::kReturn);  // held
  const uint64_t release = r.m.clock.now() + 200'000;
  // The release comes from the clock while PollInput is waiting. If it returned early, the key
  // would still be down at the checks below.
  r.m.clock.schedule(release, [&] { r.m.keyboard.keyUp(scan::kReturn); });
  int16_t y = 0, x = 0, left = 0, right = 0;
  platform::Bytes key;
  EXPECT_EQ(PollInput(r.g, y, x, left, right, key), -1);
  EXPECT_EQ(key, "\r");
  // A pressed button is reported as -1, even though it has been released by the time the call
  // returns.
  EXPECT_EQ(left, -1);
  EXPECT_EQ(r.mouse.buttons, 0);
  // PollInput's own read saw 100 and the pointer drifted on; the wait began at 103.
  EXPECT_EQ(r.mouse.x, 103) << "the pointer is put back where the wait began";
  EXPECT_GE(r.m.clock.now(), release) << "RETURN was waited out";
  EXPECT_FALSE(r.m.keyboard.isDown(scan::kReturn));
}

TEST(Input, WaitReturnUpHoldsUntilReleaseAndFlushes) {
  Rig r;
  WaitReturnUp(r.g);  // nothing held: returns at once
  r.m.keyboard.keyDown(scan::kReturn);
  const uint64_t release = r.m.clock.now() + 500'000;
  r.m.clock.schedule(release, [&] {
    r.m.keyboard.keyUp(scan::kReturn);
  });
  // Space is typed 100,000 before RETURN comes up, in the middle of the wait, so the empty buffer
  // at the end shows that the flush comes after the wait.
  r.m.clock.schedule(release - 100'000, [&] { type(r, scan::kSpace); });
  WaitReturnUp(r.g);
  EXPECT_GE(r.m.clock.now(), release);
  // The upper bound catches a wait that goes on long after the key is up.
  EXPECT_LT(r.m.clock.now(), release + 100'000);
  EXPECT_EQ(r.p.ReadKey(), "");
}

TEST(Input, ReadCommandKeyTurnsFunctionKeysAndBarClicksIntoCommands) {
  // Marks a case in which no key is typed.
  const uint8_t none = 0xFF;
  // The bar covers rows 0 to 15, so y = 15 hits and y = 16 misses. A function key gives its own
  // number: kF1 + 2 is F3 and wins as command 3 over the click on entry 1. To the right of the
  // entries the click wins instead, and F2 gives 0.
  struct Case {
    const char* name;
    bool mouse;
    int y, x, buttons;
    uint8_t key;
    int16_t command;
    int entries = 4;
  } cases[] = {
      {"click on entry 1", true, 5, 10, 1, none, 1},
      {"click on entry 3", true, 15, 300, 1, none, 3},
      {"click on entry 4", true, 0, 575, 1, none, 4},
      {"click over the f10 label", true, 5, 580, 1, none, 0},
      {"click beyond the bar beats a key", true, 5, 639, 1, uint8_t(scan::kF1 + 1), 0},
      {"a key beats a click", true, 5, 10, 1, uint8_t(scan::kF1 + 2), 3},
      {"click below the bar", true, 16, 10, 1, none, 0},
      {"right button on the bar", true, 5, 10, 2, none, 0},
      {"f10", false, 0, 0, 0, scan::kF10, 10},
      {"f4 without a mouse", false, 0, 0, 0, uint8_t(scan::kF1 + 3), 4},
      {"an ordinary key", false, 0, 0, 0, scan::kReturn, 0},
      {"an arrow", true, 200, 200, 0, scan::kUp, 0},
      {"click on an entry the bar does not have", true, 5, 450, 1, none, 0, 3},
  };
  for (const auto& c : cases) {
    Rig r;
    // With three entries, the click at x = 450 falls where a fourth would be and gives no command.
    r.g.ui.MenuBarEntries = int16_t(c.entries);
    if (c.mouse) {
      r.withMouse();
      r.mouse.x = c.x, r.mouse.y = c.y, r.mouse.buttons = c.buttons, r.mouse.holdReads = 100;
    }
    if (c.key != none) type(r, c.key);
    // The -5 lies outside the screen, so it shows whether the position was written at all.
    int16_t y = -5, x = -5, left = 0, right = 0;
    platform::Bytes key;
    EXPECT_EQ(ReadCommandKey(r.g, y, x, left, right, key), c.command) << c.name;
    if (c.mouse) {
      EXPECT_EQ(y, c.y) << c.name;
      EXPECT_EQ(x, c.x) << c.name;
      EXPECT_EQ(r.mouse.buttons, c.buttons) << c.name << ": nothing is waited out";
    } else {
      EXPECT_EQ(y, -5) << c.name;
    }
    // The key is handed back even when it makes no command, as with RETURN, so the caller can
    // still act on it.
    EXPECT_EQ(key.empty(), c.key == none) << c.name;
  }
}

TEST(Input, WaitButtonsUpPutsThePointerBack) {
  Rig r;
  // This call has to come before withMouse(), while the rig has no mouse.
  WaitButtonsUp(r.g);  // no mouse: nothing to do, no driver call
  r.withMouse();
  r.mouse.x = 200, r.mouse.y = 120;
  r.mouse.click(3, 6);
  r.mouse.driftWhileHeld = 7;
  WaitButtonsUp(r.g);
  EXPECT_EQ(r.mouse.buttons, 0);
  // The pointer drifts while the buttons are held, so without being put back it would end away
  // from 200.
  EXPECT_EQ(r.mouse.x, 200);
  EXPECT_EQ(r.mouse.y, 120);
}

TEST(Input, SetBoxRectOrdersTheCorners) {
  struct Case {
    int top, bottom, left, right;
  } cases[] = {{10, 20, 30, 40}, {20, 10, 30, 40}, {10, 20, 40, 30}, {20, 10, 40, 30}, {5, 5, 9, 9}};
  // Corners may come in any order, as when a box is dragged up or to the left; equal ones give a
  // box of a single point.
  for (const auto& c : cases) {
    MarchRect m;
    SetBoxRect(m, c.top, c.bottom, c.left, c.right);
    EXPECT_EQ(m.top, std::min(c.top, c.bottom));
    EXPECT_EQ(m.bottom, std::max(c.top, c.bottom));
    EXPECT_EQ(m.left, std::min(c.left, c.right));
    EXPECT_EQ(m.right, std::max(c.left, c.right));
  }
}

TEST(Input, MarchingBoxStepsItsDashesEveryTenPhases) {
  Rig r;
  SetBoxRect(r.g.ui.march, 100, 140, 200, 260);
  // Draws the box at one phase, checks every pixel in and around it, and returns those in colour
  // 5. Edge pixels must be 0 or 5, so the gaps between dashes are painted too.
  auto lit = [&](int phase) {
    // The fill reaches ten pixels beyond the box on every side, which exposes stray drawing and
    // wipes the previous phase.
    r.p.GfxFill(190, 90, 270, 150, 9);
    DrawMarchingBox(r.g, phase, 5);
    std::set<std::pair<int, int>> on;
    for (int y = 90; y <= 150; ++y)
      for (int x = 190; x <= 270; ++x) {
        const int c = r.p.GfxPoint(x, y);
        const bool edge = (y == 100 || y == 140) ? (x >= 200 && x <= 260) : ((x == 200 || x == 260) && y >= 100 && y <= 140);
        if (edge) {
          EXPECT_TRUE(c == 0 || c == 5) << "phase " << phase << " pixel " << x << "," << y;
        } else {
          EXPECT_EQ(c, 9) << "phase " << phase << " pixel " << x << "," << y;
        }
        const bool corner = (x == 200 || x == 260) && (y == 100 || y == 140);
        if (c == 5 && !corner) on.insert({x, y});  // corners lie on two edges
      }
    return on;
  };
  // Phases 0 and 9 fall in the same step and must match, as must 30 and 39; 10, 20 and 30 each
  // begin a new one.
  const auto p0 = lit(0), p9 = lit(9), p10 = lit(10), p20 = lit(20), p30 = lit(30), p39 = lit(39);
  EXPECT_EQ(p0, p9);
  EXPECT_EQ(p30, p39);
  EXPECT_NE(p0, p10);
  EXPECT_NE(p10, p20);
  EXPECT_NE(p20, p30);
  EXPECT_FALSE(p0.empty());
  // F0F0h is the complement of 0F0Fh: phase 20 lights exactly what phase 0 blacks out.
  for (const auto& px : p0) EXPECT_EQ(p20.count(px), 0u);
  // Two horizontal edges of 61 pixels and two vertical ones of 39 between them, less the four
  // corners: 122 + 78 - 4 = 196. With no pixel in both sets, this total means each edge pixel is
  // lit in exactly one of the two phases.
  EXPECT_EQ(p0.size() + p20.size(), size_t(2 * 61 + 2 * 39 - 4));
}

}  // namespace
}  // namespace tx::game

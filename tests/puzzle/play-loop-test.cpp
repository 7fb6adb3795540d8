// SELECT and MOVE mode, the hint view and completion, driven key by key and with a
// recording mouse driver.
#include <gtest/gtest.h>

#include "pictures/puzzle-file.h"
#include "support/play-fixture.h"
#include "puzzle/board.h"
#include "puzzle/game-screen.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"
#include "support/ui-fixture.h"

namespace tx::game::playtest {
namespace {

using game::testing::FakeMouse;

// A pass of the loop with no key.
constexpr uint8_t kPass = 0xFF;

// A 6 x 6 game ready for play (panels of 60 pixels): row 1 turned left once.
struct LoopRig : PlayRig {
  FakeMouse mouse;
  explicit LoopRig(bool withMouse = false, int n = 6) {
    writePuzzle("PLAIN.GR4");
    if (withMouse) {
      mouse.install(m);
      g.gs.MousePresent = -1;
    }
    g.gs.PuzzleName = "PLAIN.GR4";
    g.gs.Level = 1;
    SetGridGeometry(g.gs, n);
    InitBoard(g);
    ShiftRowLeft(g, 1);
    g.gs.BoxColour = 7;
    LoadPuzzleFile(g, "PLAIN.GR4");
    DrawGrid(g);
    p.CopyPage();
    CapturePanels(g);
    DrawBoard(g);
  }
  void idle(int passes = 1) {
    for (int i = 0; i < passes; ++i) then([] {});
  }
  void pointerAt(int x, int y) {
    then([this, x, y] { mouse.x = x, mouse.y = y; });
  }
  void button(int b) {
    then([this, b] { mouse.buttons = b, mouse.holdReads = 1 << 20; });
  }
  PlayRig::End play() { return run([&] { PlayStart(g); }); }
};

TEST(PlayLoop, ArrowKeysSteerThePanelAndTheEdgesHold) {
  struct Case {
    const char* label;
    std::vector<uint8_t> keys;  // after entering MOVE mode from the middle cell (3, 3)
    int moves, x, y;
  } cases[] = {
      {"right twice", {scan::kRight, scan::kRight}, 2, 5, 3},
      {"right past the edge", {scan::kRight, scan::kRight, scan::kRight, scan::kRight}, 2, 5, 3},
      {"up to the top and beyond", {scan::kUp, scan::kUp, scan::kUp, scan::kUp, scan::kUp}, 3, 3, 0},
      // The axis follows the target as it stood after the last pass without a move.
      {"left, a pass, then down turns the axis", {scan::kLeft, kPass, scan::kDown}, 2, 2, 4},
      {"left then down at once keeps the axis", {scan::kLeft, scan::kDown}, 1, 2, 3},
  };
  for (const Case& c : cases) {
    LoopRig rig;
    rig.press(scan::kReturn);
    for (uint8_t k : c.keys) k == kPass ? rig.idle() : rig.press(k);
    rig.idle(3);
    EXPECT_EQ(rig.play(), PlayRig::End::StepsDone) << c.label;
    const GameState& gs = rig.g.gs;
    EXPECT_EQ(gs.InMoveMode, -1) << c.label;
    EXPECT_EQ(gs.MoveCount, c.moves) << c.label;
    EXPECT_EQ(gs.CursorX, c.x) << c.label;
    EXPECT_EQ(gs.CursorY, c.y) << c.label;
  }
}

// The machine's cost table sets the pace: a MOVE-mode pass (keys, pointer, marching box)
// takes about 15 ms of machine time, so the dashes creep a few times a second.
TEST(PlayLoop, AMovePassTakesAboutFifteenMillisecondsOfMachineTime) {
  for (bool withMouse : {false, true}) {
    LoopRig rig(withMouse);
    rig.press(scan::kReturn);
    std::vector<uint64_t> at;
    for (int i = 0; i < 41; ++i) rig.then([&] { at.push_back(rig.m.clock.now()); });
    EXPECT_EQ(rig.play(), PlayRig::End::StepsDone);
    ASSERT_EQ(at.size(), 41u);
    const double passMs = double(at.back() - at.front()) / 40 / 1000;
    EXPECT_GT(passMs, 10.0) << "mouse " << withMouse;
    EXPECT_LT(passMs, 20.0) << "mouse " << withMouse;
    EXPECT_EQ(rig.g.gs.InMoveMode, -1);
  }
}

TEST(PlayLoop, EscapeDoesNothingInSelectModeAndLeavesMoveMode) {
  LoopRig rig;
  rig.pressAll({scan::kEsc, scan::kLeft});
  rig.then([&] {
    EXPECT_EQ(rig.g.gs.InMoveMode, 0);
    EXPECT_EQ(rig.g.gs.CursorX, 2);
  });
  rig.pressAll({scan::kReturn, scan::kDown, scan::kEsc});
  rig.idle(2);
  EXPECT_EQ(rig.play(), PlayRig::End::StepsDone);
  EXPECT_EQ(rig.g.gs.InMoveMode, 0);
  EXPECT_EQ(rig.g.gs.MoveCount, 1);
  EXPECT_TRUE(screenHas(rig.m, "SELECT A PANEL"));
  EXPECT_TRUE(screenHas(rig.m, "LOCATE X= 3 Y= 5"));
}

TEST(PlayLoop, TheHintViewComesAndGoesLeavingPlayAsItWas) {
  LoopRig rig;
  rig.pressAll({scan::kRight, scan::kReturn});
  rig.idle(2);
  game::testing::Screen before, during;
  rig.then([&] { before = game::testing::capture(rig.m); });
  rig.press(scan::kHelp);
  rig.idle(3);
  rig.then([&] {
    during = game::testing::capture(rig.m);
    EXPECT_EQ(rig.p.shownPage(), 1);
    EXPECT_EQ(rig.g.gs.HintShown, -1);
    EXPECT_TRUE(screenHas(rig.m, "Help Off"));
  });
  rig.press(scan::kHelp);
  rig.idle(1);
  game::testing::Screen after;
  rig.then([&] { after = game::testing::capture(rig.m); });
  EXPECT_EQ(rig.play(), PlayRig::End::StepsDone);
  EXPECT_EQ(rig.p.shownPage(), 0);
  EXPECT_EQ(rig.g.gs.HintShown, 0);
  EXPECT_EQ(rig.g.gs.InMoveMode, -1);
  // Text and page 0 are as they were, and page 1 keeps no trace of the marching box.
  const size_t page = 4 * 32000;
  EXPECT_EQ(std::vector<uint16_t>(after.words), before.words);
  EXPECT_TRUE(std::equal(after.planes.begin() + page, after.planes.end(), before.planes.begin() + page));
}

TEST(PlayLoop, ADragMovesOneCellPerPassTowardsThePointer) {
  LoopRig rig(true);
  // The middle cell (3, 3) spans x 212..271, y 208..267.
  rig.pointerAt(240, 240);
  rig.button(1);
  rig.idle(2);
  rig.pointerAt(240 - 3 * 60, 240);  // three cells left in one motion
  // Each step runs at a pass's key poll, before that pass moves anything.
  rig.then([&] { EXPECT_EQ(rig.g.gs.MoveCount, 0); });
  rig.then([&] { EXPECT_EQ(rig.g.gs.MoveCount, 1); });
  rig.then([&] { EXPECT_EQ(rig.g.gs.MoveCount, 2); });
  rig.idle(3);
  rig.then([&] {
    EXPECT_EQ(rig.g.gs.MoveCount, 3);
    EXPECT_EQ(rig.g.gs.CursorX, 0);
  });
  // Both row and column change at once: the axis stays horizontal (last chosen).
  rig.pointerAt(390, 240 + 60);
  rig.idle(8);
  rig.then([&] {
    EXPECT_EQ(rig.g.gs.MoveAxis, 0);
    EXPECT_EQ(rig.g.gs.CursorX, 5);
    EXPECT_EQ(rig.g.gs.CursorY, 3);
  });
  // Let go: the pointer is held at the pin point, which moved with the panel.
  rig.button(0);
  rig.idle(2);
  EXPECT_EQ(rig.play(), PlayRig::End::StepsDone);
  EXPECT_EQ(rig.g.gs.MoveCount, 8);
  EXPECT_EQ(rig.mouse.x, 240 - 3 * 60 + 5 * 60);
  EXPECT_EQ(rig.mouse.y, 240);
  EXPECT_EQ(rig.mouse.xmin, 32);
  EXPECT_EQ(rig.mouse.xmax, 391);
}

TEST(PlayLoop, AClickOnTheStatusPanelStartsMoveModeWhereThePointerEntersTheBoard) {
  LoopRig rig(true);
  rig.host.busyPollsPerStep = 2000;  // the wait for the pointer reads only the mouse
  rig.idle(2);
  rig.pointerAt(500, 300);
  rig.button(1);
  rig.idle(1);
  rig.pointerAt(100, 50);  // cell (1, 0)
  rig.button(0);
  rig.idle(3);
  EXPECT_EQ(rig.play(), PlayRig::End::StepsDone);
  EXPECT_EQ(rig.g.gs.InMoveMode, -1);
  EXPECT_EQ(rig.g.gs.CursorX, 1);
  EXPECT_EQ(rig.g.gs.CursorY, 0);
  EXPECT_EQ(rig.g.gs.MoveCount, 0);
}

TEST(PlayLoop, ASolvedBoardCompletesOnTheFirstMovePass) {
  LoopRig rig;
  ShiftRowRight(rig.g, 1);  // back home
  rig.g.gs.MoveCount = 42;
  rig.press(scan::kReturn);
  rig.idle(2);
  EXPECT_EQ(rig.play(), PlayRig::End::MainLoop);
  EXPECT_TRUE(screenHas(rig.m, " 42回で完成しました。")) << screenText(rig.m);
  EXPECT_TRUE(screenHas(rig.m, "分割数 = 6 x 6  レベル = 1"));
  EXPECT_EQ(rig.g.gs.MoveCount, 0);
  EXPECT_EQ(rig.g.gs.GameRunning, -1);
}

TEST(PlayLoop, AMenuOpenedFromPlayReturnsToTheSameMode) {
  struct Case {
    const char* label;
    std::vector<uint8_t> before;
    int16_t moveMode;
  } cases[] = {{"select", {}, 0}, {"move", {scan::kReturn}, -1}};
  for (const Case& c : cases) {
    LoopRig rig;
    for (uint8_t k : c.before) rig.press(k);
    rig.press(uint8_t(scan::kF1 + 2));  // f3
    rig.then([&] { EXPECT_TRUE(screenHas(rig.m, "ドライブ変更")) << c.label; });
    rig.press(scan::kEsc);
    rig.idle(2);
    EXPECT_EQ(rig.play(), PlayRig::End::StepsDone) << c.label;
    EXPECT_EQ(rig.g.gs.InMoveMode, c.moveMode) << c.label;
    EXPECT_FALSE(screenHas(rig.m, "ドライブ変更")) << c.label;
  }
}

}  // namespace
}  // namespace tx::game::playtest

/*
 * Plays scripted keys into the menu loop and checks which pull-down is open at each key, which
 * commands run and how the loop ends. A key step runs when the program next waits for a key: it
 * first notes the open pull-down in a shared list and then presses, so the list holds one entry
 * per key, each showing the state before that key acts. The steps must therefore be queued before
 * MenuDispatch is called. The menu state and the screen are noted separately, so a pull-down drawn
 * under the wrong entry shows up too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/devices/keyboard.h"
#include "platform/sjis.h"
#include "support/shell-fixture.h"
#include "shell/state/control.h"
#include "shell/menu-dispatch.h"
#include "shell/menu-texts.h"
#include "shell/start-up.h"
#include "ui/menu-bar.h"
#include "ui/message-box.h"

namespace tx::game {
namespace {

namespace scan = machine::scan;
using shelltest::GameRig;
using shelltest::rowText;

// The pull-down open at a moment: its entry as MenuDispatch keeps it, and the entry whose
// first item shows on row 2 under its label.
struct Opened {
  int entry;
  int shown;
  bool operator==(const Opened&) const = default;
};
// Lets a failed comparison print as "4/4" or "2/3" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Opened& o) { return os << o.entry << "/" << o.shown; }

// The reference g is bound to the rig's game, so rig has to stay declared before it. The
// constructor reads the menu texts before it draws the bar, because the bar is drawn from TopMenu.
struct DispatchTest : ::testing::Test {
  GameRig rig;
  Game& g = rig.g;
  std::vector<Opened> opened;

  DispatchTest() {
    rig.p.InitScreen();
    AllocateTables(g);
    ReadMenuTexts(g);
    BuildDriveList(g, 1);
    DrawMenuBar(g, g.menus.TopMenu, 0);
  }
  // Finds the pull-down from the screen alone: row 2 is compared with the first item of each list,
  // at that list's own column. Slot 0 of a list is no item, hence index 1. The Shift-JIS byte
  // count serves as the width, since a two-byte character fills two columns. Gives 0 when no list
  // matches.
  int shownPullDown() {
    for (int k = 1; k <= 4; ++k) {
      const std::string first = platform::toUtf8(PullDownItems(g, k)[1]);
      if (rowText(rig.m, 2, PullDownColumn(k) + 1, int(PullDownItems(g, k)[1].size())) == first) return k;
    }
    return 0;
  }
  // At the next wait for a key: note the open pull-down, then press the key.
  void key(uint8_t scanCode) {
    // The scan code is captured by value because the step outlives this call. MenuEntry is read
    // when the step runs, not when it is queued.
    rig.host.steps.push_back([this, scanCode] {
      opened.push_back({g.gs.MenuEntry, shownPullDown()});
      rig.m.keyboard.keyDown(scanCode);
      rig.m.keyboard.keyUp(scanCode);
    });
  }
  void keys(std::initializer_list<uint8_t> scans) {
    for (auto s : scans) key(s);
  }
  // Builds the expected list for the usual case, where the kept entry and the pull-down on screen
  // agree.
  static std::vector<Opened> entries(std::initializer_list<int> ks) {
    std::vector<Opened> v;
    for (int k : ks) v.push_back({k, k});
    return v;
  }
};

TEST_F(DispatchTest, ArrowsAndFunctionKeysWalkThePullDownsRound) {
  // Starting at 1, Left wraps to 4 and Right wraps back to 1. Four more Rights give 2, 3, 4, 1,
  // then the function keys jump straight to 3, 4 and 1, where Escape leaves.
  keys({scan::kLeft, scan::kRight, scan::kRight, scan::kRight, scan::kRight, scan::kRight, scan::kF1 + 2,
        scan::kF1 + 3, scan::kF1, scan::kEsc});
  const int nestingBefore = g.nesting;
  // Taken before the call, so that the last check can show that closing the pull-downs puts back
  // the text they covered.
  const auto before = shelltest::screenText(rig.m);
  MenuDispatch(g, 1);
  EXPECT_EQ(opened, entries({1, 4, 1, 2, 3, 4, 1, 3, 4, 1}));
  EXPECT_EQ(g.nesting, nestingBefore);
  EXPECT_EQ(g.gs.LastMenuResult, 0);
  EXPECT_EQ(shelltest::screenText(rig.m), before);
}

TEST_F(DispatchTest, EveryPullDownOpensOnItsFirstItem) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    uint8_t highlighted = 0;
    // The attribute has to be read inside the step, while the pull-down is still open. The locals
    // are captured by reference, so the step must run within this iteration.
    rig.host.steps.push_back([&] {
      highlighted = shelltest::attrAt(rig.m, 2, PullDownColumn(k) + 1);
      rig.m.keyboard.keyDown(scan::kEsc);
      rig.m.keyboard.keyUp(scan::kEsc);
    });
    MenuDispatch(g, k);
    EXPECT_EQ(highlighted, platform::Platform::attributeOf(0, 2));
  }
}

TEST_F(DispatchTest, ItemsNotBuiltYetReopenTheirPullDown) {
  // Start menu item 1, backup menu item 3, utility menu item 4, each chosen then given up.
  // The real commands open dialogues of their own; these stand-ins give up at once.
  for (auto [k, i] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 4}})
    g.commands.items[size_t(k)][size_t(i)] = [](Game&) { return CommandResult::Reopen(); };
  // Each Return is followed by a key noted in the same pull-down, which shows the reopening. In
  // the utility menu, three Downs reach item 4 only if the Up before them stays on item 1 instead
  // of wrapping.
  keys({scan::kReturn, scan::kRight, scan::kDown, scan::kDown, scan::kReturn, scan::kRight, scan::kUp,
        scan::kDown, scan::kDown, scan::kDown, scan::kReturn, scan::kEsc});
  MenuDispatch(g, 1);
  EXPECT_EQ(opened, entries({1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
}

// Down and Return choose item 2 of menu 1, which records 12 and sends the loop to entry 3. The
// last Return chooses item 1 there, which records 31 and leaves the loop, so no Escape is needed.
TEST_F(DispatchTest, CommandsSteerTheDispatchByWhatTheyReturn) {
  std::vector<int> ran;
  g.commands.items[1][2] = [&](Game&) {
    ran.push_back(12);
    return CommandResult::OpenEntry(3);
  };
  g.commands.items[3][1] = [&](Game&) {
    ran.push_back(31);
    return CommandResult::Return();
  };
  keys({scan::kDown, scan::kReturn, scan::kReturn});
  MenuDispatch(g, 1);
  EXPECT_EQ(ran, (std::vector<int>{12, 31}));
  EXPECT_EQ(opened, entries({1, 1, 3}));
}

TEST_F(DispatchTest, EscapeClosesTheMessageBoxOnlyDuringAGame) {
  for (int16_t running : {0, -1}) {
    SCOPED_TRACE(running);
    SetBox(g, 10, 10, 4, 20, 7, 0, 1);
    OpenBox(g);
    ASSERT_TRUE(BoxOpen(g));
    g.gs.GameRunning = running;
    keys({scan::kEsc});
    MenuDispatch(g, 2);
    // With GameRunning at 0 the box survives Escape; with -1 it is gone.
    EXPECT_EQ(BoxOpen(g), running == 0);
    // The first pass leaves its box open, so it is closed here for the next pass to start without
    // one.
    if (BoxOpen(g)) CloseBox(g);
  }
}

TEST_F(DispatchTest, EndItemsEndTheProgram) {
  struct Case {
    std::initializer_list<uint8_t> keys;
    bool backupLine;
  };
  for (const Case& c : {Case{{scan::kF1 + 3, scan::kReturn}, false}, Case{{scan::kLeft, scan::kDown, scan::kReturn}, true}}) {
    SCOPED_TRACE(c.backupLine);
    // Each case needs a rig of its own, because the exception abandons the menu loop midway and
    // the farewell replaces the screen.
    GameRig rig2;
    Game& g2 = rig2.g;
    rig2.p.InitScreen();
    AllocateTables(g2);
    ReadMenuTexts(g2);
    // F4 opens entry 4 directly and Return takes its first item. In the other case Left wraps from
    // 1 to 4 and Down moves to the second item, the one that adds the backup line.
    for (uint8_t s : c.keys) rig2.press(s);
    EXPECT_THROW(MenuDispatch(g2, 1), platform::ProgramEnd);
    const std::string expected = c.backupLine ? "バックアップは保存しません。" : "お疲れ様でしたァ～。(^o^)";
    EXPECT_EQ(rowText(rig2.m, 1, 1, int(platform::sj(expected).size())), expected);
  }
}

}  // namespace
}  // namespace tx::game

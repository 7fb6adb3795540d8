#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "machine/devices/keyboard.h"
#include "support/shell-fixture.h"
#include "shell/state/control.h"
#include "shell/exit.h"
#include "shell/menu-dispatch.h"
#include "shell/program/tesserix.h"

namespace tx::game {
namespace {

using shelltest::GameRig;

// Play that opens the start menu from inside itself and starts the next game from there,
// a thousand times, with every third game completed instead (back to the main loop):
// each play and each command must begin on the same stack frame as the first.
TEST(ControlFlow, StartingGamesFromPlayAThousandTimesNeverGoesDeeper) {
  GameRig rig;
  Game& g = rig.g;
  constexpr int kGames = 1000;
  int plays = 0;
  std::set<const void*> playFrames, commandFrames;
  std::set<int> playNesting, commandNesting;
  std::set<int> commandRunning;

  g.commands.items[1][1] = [&](Game& gg) -> CommandResult {
    const int marker = 0;
    commandFrames.insert(&marker);
    commandNesting.insert(gg.nesting);
    commandRunning.insert(gg.gs.GameRunning);
    JumpToPlay(gg);
  };
  g.commands.playStart = [&](Game& gg) {
    const int marker = 0;
    playFrames.insert(&marker);
    playNesting.insert(gg.nesting);
    if (++plays == kGames) ExitGame(gg);
    gg.gs.GameRunning = -1;
    if (plays % 3 == 0) ContinueMainLoop(gg);  // completed
    MenuDispatch(gg, 1);                       // the player opens the start menu during play
    ADD_FAILURE() << "the menu returned into play";
  };
  // Whenever the program waits for a key: RETURN, which picks the first item.
  std::function<void()> pressReturn = [&] {
    rig.m.keyboard.keyDown(machine::scan::kReturn);
    rig.m.keyboard.keyUp(machine::scan::kReturn);
    rig.host.steps.push_back(pressReturn);
  };
  rig.host.steps.push_back(pressReturn);

  EXPECT_THROW(RunTesserix(g), platform::ProgramEnd);
  EXPECT_EQ(plays, kGames);
  EXPECT_EQ(playFrames.size(), 1u) << "play began on different stack frames";
  EXPECT_EQ(playNesting, std::set<int>{0});
  // The command runs from the main loop's menu (no game) or from play's: two frames at
  // most, never more however many games went before, and always inside one MenuDispatch.
  EXPECT_LE(commandFrames.size(), 2u);
  EXPECT_EQ(commandNesting, std::set<int>{1});
  EXPECT_EQ(commandRunning, (std::set<int>{0, -1}));
  EXPECT_EQ(g.nesting, 0);
}

}  // namespace
}  // namespace tx::game

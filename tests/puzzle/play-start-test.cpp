// The three ways to start a game: the new-game dialogue and its escapes, the training
// game and its files, redo; and the refusals that leave a game in progress untouched.
#include <gtest/gtest.h>

#include "backup/backup-file.h"
#include "support/play-fixture.h"
#include "pictures/puzzle-file.h"
#include "puzzle/board.h"
#include "puzzle/game-screen.h"
#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"

namespace tx::game::playtest {
namespace {

// Sets up the 2 x 2 game that the refusals must leave alone; later checks rely on its name, size,
// move count of 3 and running flag of -1. The geometry comes before the board and the panels,
// which depend on the grid size, and the picture is loaded before its panels are captured.
void gameInProgress(PlayRig& rig) {
  rig.writePuzzle("PLAIN.GR4");
  Game& g = rig.g;
  g.gs.PuzzleName = "PLAIN.GR4";
  g.gs.Level = 1;
  SetGridGeometry(g.gs, 2);
  InitBoard(g);
  // Takes the board out of home order: the rows 1 2 / 3 4 become 1 4 / 3 2.
  ShiftColumnUp(g, 2);
  g.gs.MoveCount = 3;
  g.gs.GameRunning = -1;
  LoadPuzzleFile(g, "PLAIN.GR4");
  CapturePanels(g);
}

// The keys are queued before NewGame runs and are used up one list at a time. After the escapes no
// cursor key is pressed again, so 10 x 10 and level 3 can come out only if each list reopens on
// the choice made earlier.
TEST(PlayStart, EscapesStepBackThroughTheDialogueKeepingTheChoices) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4");
  rig.writePuzzle("BBB.GR4", 1);
  rig.pressAll({scan::kDown, scan::kReturn});  // BBB.GR4
  rig.pressAll({scan::kDown, scan::kReturn});  // 10 x 10
  rig.pressAll({scan::kDown, scan::kReturn});  // level 3
  rig.press(scan::kEsc);                       // back to the level list, on 3
  rig.press(scan::kReturn);
  rig.press(scan::kEsc);  // level list
  rig.press(scan::kEsc);  // size list, on 10 x 10
  rig.press(scan::kReturn);
  rig.press(scan::kReturn);  // level 3 again
  rig.press(scan::kReturn);  // OK
  // A start that succeeds goes on into play and does not return to its caller, which the rig
  // reports as End::Play. The refusals in the other tests end as End::Returned.
  EXPECT_EQ(rig.run([&] { NewGame(rig.g); }), PlayRig::End::Play);
  const GameState& gs = rig.g.gs;
  EXPECT_EQ(gs.PuzzleName, "BBB.GR4");
  EXPECT_EQ(gs.GridSize, 10);
  EXPECT_EQ(gs.Level, 3);
  EXPECT_EQ(gs.SizeChoice, 8);
  // Both values follow from the choices: 10 * level 3 = 30 steps, and a picture 360 pixels wide
  // cut into 10 gives panels of 36.
  EXPECT_EQ(gs.ShuffleSteps, 30);
  EXPECT_EQ(gs.PanelSize, 36);
  EXPECT_EQ(gs.MoveCount, 0);
  EXPECT_EQ(gs.BoxColour, 7);
  EXPECT_EQ(gs.GameDate, "2026-12-23");
  EXPECT_FALSE(CheckSolved(rig.g));
  // Page 1 holds the solved picture with its grid; page 0 the shuffled board.
  EXPECT_EQ(rig.pixel(1, 33, 29), testPicture(1).pixel(1, 1));
  EXPECT_EQ(rig.pixel(1, 32 + 36, 40), 0);
}

// Leaves the dialogue at its first list and at its last question. In the second case three RETURNs
// accept the file, size and level, then one step down moves from OK to the cancel item.
TEST(PlayStart, CancellingLeavesTheGameInProgress) {
  struct Case {
    const char* label;
    std::vector<uint8_t> keys;
  } cases[] = {
      {"escape from the file list", {scan::kEsc}},
      {"cancel", {scan::kReturn, scan::kReturn, scan::kReturn, scan::kDown, scan::kReturn}},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    gameInProgress(rig);
    // A copy taken before the dialogue, so that the comparison afterwards notices a single changed
    // cell.
    const BoardTable board = rig.g.Board;
    for (uint8_t k : c.keys) rig.press(k);
    CommandResult result;
    EXPECT_EQ(rig.run([&] { result = NewGame(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    EXPECT_EQ(rig.g.Board.cell, board.cell) << c.label;
    EXPECT_EQ(rig.g.gs.GridSize, 2) << c.label;
    EXPECT_EQ(rig.g.gs.GameRunning, -1) << c.label;
  }
}

TEST(PlayStart, APuzzleFileThatGoesMissingIsNamedAndTheGameGoesOn) {
  PlayRig rig;
  gameInProgress(rig);
  rig.writePuzzle("ZZZ.GR4");
  const BoardTable board = rig.g.Board;
  rig.pressAll({scan::kDown, scan::kReturn, scan::kReturn, scan::kReturn});  // ZZZ.GR4, 9 x 9, level 1
  // The removal is queued between the keys, so the file is still there to be listed and chosen but
  // gone by the time OK is pressed.
  rig.then([&] { std::filesystem::remove(rig.folder / "ZZZ.GR4"); });
  rig.press(scan::kReturn);  // OK
  CommandResult result;
  EXPECT_EQ(rig.run([&] { result = NewGame(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(result.kind, CommandResult::kReopen);
  EXPECT_TRUE(screenHas(rig.m, "パズルデータがありません")) << screenText(rig.m);
  EXPECT_TRUE(screenHas(rig.m, "ZZZ.GR4"));
  // Name, size, move count and board must all still be those of gameInProgress, although ZZZ.GR4
  // and 9 x 9 had already been chosen in the dialogue.
  EXPECT_EQ(rig.g.gs.PuzzleName, "PLAIN.GR4");
  EXPECT_EQ(rig.g.gs.GridSize, 2);
  EXPECT_EQ(rig.g.gs.MoveCount, 3);
  EXPECT_EQ(rig.g.Board.cell, board.cell);
  // The failed start must not leave a new file under the missing name.
  EXPECT_FALSE(rig.exists("ZZZ.GR4"));
}

TEST(PlayStart, TheTrainingGameNeedsBothFilesAndASoundBoard) {
  // The last line gives the nine cells row by row. 3 1 2 is the home row 1 2 3 turned right by
  // one, and the other two rows are in home order, so the board is sound but not solved.
  const std::string good = "ANY.GR4\r\n2000-01-01\r\n 3  1  7  3 \r\n 3  1  2  4  5  6  7  8  9 ";
  struct Case {
    const char* label;
    bool picture;
    const char* board;  // nullptr: no board file
    const char* shown;
  } cases[] = {
      {"no picture", false, good.c_str(), "TRAINING.GRTとTRAINING.BKTが必要です"},
      {"no board", true, nullptr, "練習用データがありません"},
      {"a damaged board", true, "ANY.GR4\r\n2000-01-01\r\n 3  1  0  3 \r\n 1  1  1 ", "練習用データが壊れています"},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    gameInProgress(rig);
    const BoardTable board = rig.g.Board;
    if (c.picture) rig.writePuzzle("TRAINING.GRT");
    if (c.board) rig.writeFile("TRAINING.BKT", c.board);
    rig.press(scan::kReturn);  // OK, when asked
    EXPECT_EQ(rig.run([&] { TrainingGame(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_TRUE(screenHas(rig.m, c.shown)) << c.label << "\n" << screenText(rig.m);
    EXPECT_EQ(rig.g.Board.cell, board.cell) << c.label;
    EXPECT_EQ(rig.g.gs.PuzzleName, "PLAIN.GR4") << c.label;
  }

  // With both files present the same key leads into play, and the game in progress is replaced.
  PlayRig rig;
  gameInProgress(rig);
  rig.writePuzzle("TRAINING.GRT", 6);
  rig.writeFile("TRAINING.BKT", good);
  rig.press(scan::kReturn);
  EXPECT_EQ(rig.run([&] { TrainingGame(rig.g); }), PlayRig::End::Play);
  const GameState& gs = rig.g.gs;
  EXPECT_EQ(gs.PuzzleName, "ANY.GR4");  // the name the board file gives
  EXPECT_EQ(gs.GridSize, 3);
  EXPECT_EQ(gs.PanelSize, 120);
  EXPECT_EQ(gs.MoveCount, 0);
  EXPECT_EQ(gs.TargetCount, 3);
  // The date is set anew at the start; the 2000-01-01 in the board file does not survive.
  EXPECT_EQ(gs.GameDate, "2026-12-23");
  // The first cell holds panel 3 on the board to be played and panel 1 on the solved one, so the
  // two tables must be filled separately.
  EXPECT_EQ(rig.g.Board(1, 1), 3);
  EXPECT_EQ(rig.g.SolvedBoard(1, 1), 1);
  // The picture drawn is the training picture, whatever the board file names.
  EXPECT_EQ(rig.pixel(1, 40, 40), testPicture(6).pixel(8, 12));
}

TEST(PlayStart, RedoNeedsAGameAndReturnsToItsStartingBoard) {
  {
    PlayRig rig;  // nothing prepared since start-up: no dialogue at all
    CommandResult result;
    EXPECT_EQ(rig.run([&] { result = RedoGame(rig.g); }), PlayRig::End::Returned);
    EXPECT_EQ(result.kind, CommandResult::kReopen);
  }
  PlayRig rig;
  gameInProgress(rig);
  Game& g = rig.g;
  // gameInProgress leaves StartBoard unset, so the test records it here. The row shift that
  // follows takes the board away from it; without that shift a redo that did nothing to the board
  // would pass.
  g.StartBoard = g.Board;
  ShiftRowRight(g, 1);
  // Target and box colour are given values of their own to show that redo keeps them, while the
  // old date must be replaced and the move count of 3 must return to 0.
  g.gs.TargetCount = 12;
  g.gs.BoxColour = 4;
  g.gs.GameDate = "1999-09-09";
  rig.press(scan::kReturn);
  EXPECT_EQ(rig.run([&] { RedoGame(g); }), PlayRig::End::Play);
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 2; ++x) EXPECT_EQ(g.Board(x, y), g.StartBoard(x, y)) << x << "," << y;
  EXPECT_EQ(g.gs.MoveCount, 0);
  EXPECT_EQ(g.gs.TargetCount, 12);
  EXPECT_EQ(g.gs.BoxColour, 4);
  EXPECT_EQ(g.gs.GameDate, "2026-12-23");
}

}  // namespace
}  // namespace tx::game::playtest

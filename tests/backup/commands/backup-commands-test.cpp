// The backup and utility commands, run one at a time on a game in progress: what they
// show, and that a refusal leaves the game as it was.
#include <gtest/gtest.h>

#include "backup/commands/backup-commands.h"
#include "backup/backup-file.h"
#include "backup/commands/utilities.h"
#include "support/play-fixture.h"
#include "puzzle/board.h"
#include "pictures/creation/picture-creation.h"
#include "puzzle/game-start.h"
#include "puzzle/play.h"
#include "shell/exit.h"

namespace tx::game::playtest {
namespace {

// A 2 x 2 game in progress on PLAIN.GR4.
void gameInProgress(PlayRig& rig) {
  // Loading a backup also checks the puzzle file it names, so the picture has to exist in the
  // folder.
  rig.writePuzzle("PLAIN.GR4");
  Game& g = rig.g;
  g.gs.PuzzleName = "PLAIN.GR4";
  g.gs.Level = 1;
  SetGridGeometry(g.gs, 2);
  InitBoard(g);
  // Turns the solved rows 1 2 / 3 4 into 2 1 / 3 4, the board that the save test expects in the
  // file.
  ShiftRowLeft(g, 1);
  g.gs.MoveCount = 3;
  g.gs.TargetCount = 1;
  // Nonzero means a game is running; with 0 SaveBackup refuses to write.
  g.gs.GameRunning = -1;
}

// Copies by value of the two parts that a load would overwrite, taken before the command runs and
// compared by expectSame after it.
struct Snapshot {
  GameState gs;
  BoardTable board;
};
Snapshot snap(const Game& g) { return {g.gs, g.Board}; }
void expectSame(const Snapshot& a, const Game& g, const std::string& label) {
  EXPECT_EQ(g.gs.PuzzleName, a.gs.PuzzleName) << label;
  EXPECT_EQ(g.gs.GridSize, a.gs.GridSize) << label;
  EXPECT_EQ(g.gs.Level, a.gs.Level) << label;
  EXPECT_EQ(g.gs.MoveCount, a.gs.MoveCount) << label;
  EXPECT_EQ(g.gs.GameRunning, a.gs.GameRunning) << label;
  EXPECT_EQ(g.Board.cell, a.board.cell) << label;
}

TEST(BackupCommands, ALoadThatCannotBeBuiltIsRefusedBeforeAnythingChanges) {
  // A valid 2 x 2 record with 0 moves. The running game has 3, so a load that got through would
  // show in the move count.
  const std::string tail = "\r\n2026-12-01\r\n 2  1  0  1 \r\n 2  1  3  4 ";
  struct Case {
    const char* label;
    std::string backup;  // "" for none
    bool shortPuzzle;
    const char* shown;
  } cases[] = {
      {"no backup", "", false, "バックアップファイルがありません"},
      {"damaged", "PLAIN.GR4\r\n2026-12-01\r\n 7  1 ", false, "バックアップファイルが壊れています"},
      {"a name outside the folder", "..\\PLAIN.GR4" + tail, false, "記録されたファイル名が正しくありません"},
      {"puzzle erased", "GONE.GR4" + tail, false, "パズルデータがありません"},
      {"puzzle cut short", "CUT.GR4" + tail, true, "パズルデータが壊れています"},
  };
  // The cases follow the stages a load has to pass: the backup exists, it parses, its name is a
  // plain file name, the puzzle is there, and the puzzle is complete.
  for (const Case& c : cases) {
    PlayRig rig;
    gameInProgress(rig);
    if (!c.backup.empty()) rig.writeFile("BACKUP.XXX", c.backup);
    if (c.shortPuzzle) rig.writeFile("CUT.GR4", std::string(1000, 'x'));
    const Snapshot before = snap(rig.g);
    CommandResult result;
    // No key is queued, so the refusal must come back by itself, leaving its message on the screen
    // for the checks below.
    EXPECT_EQ(rig.run([&] { result = LoadBackup(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_EQ(result.kind, CommandResult::kReopen) << c.label;
    EXPECT_TRUE(screenHas(rig.m, c.shown)) << c.label << "\n" << screenText(rig.m);
    EXPECT_TRUE(BoxOpen(rig.g)) << c.label;
    expectSame(before, rig.g, c.label);
    // Looking for a missing puzzle must not create an empty file under its name.
    EXPECT_FALSE(rig.exists("GONE.GR4")) << c.label;
  }
}

TEST(BackupCommands, ALoadCancelledKeepsTheGameAndAConfirmedOneStartsPlay) {
  struct Case {
    const char* label;
    // The box opens with OK highlighted: Return alone accepts, and Down moves to the cancel entry
    // first.
    std::vector<uint8_t> keys;
    // A confirmed load does not return to its caller but goes on into play, which the rig reports
    // as End::Play.
    PlayRig::End end;
  } cases[] = {{"cancel", {scan::kDown, scan::kReturn}, PlayRig::End::Returned},
               {"escape", {scan::kEsc}, PlayRig::End::Returned},
               {"ok", {scan::kReturn}, PlayRig::End::Play}};
  for (const Case& c : cases) {
    PlayRig rig;
    gameInProgress(rig);
    // Level 3, 5 moves and the board 1 2 / 4 3 all differ from the running game, so each restored
    // value can be told from what was there before.
    rig.writeFile("BACKUP.XXX", "PLAIN.GR4\r\n2026-12-01\r\n 2  3  5  1 \r\n 1  2  4  3 ");
    const Snapshot before = snap(rig.g);
    for (uint8_t k : c.keys) rig.press(k);
    EXPECT_EQ(rig.run([&] { LoadBackup(rig.g); }), c.end) << c.label;
    if (c.end == PlayRig::End::Returned) {
      expectSame(before, rig.g, c.label);
      EXPECT_TRUE(screenHas(rig.m, "バックアップをロードします。")) << c.label;
      continue;
    }
    const GameState& gs = rig.g.gs;
    EXPECT_EQ(gs.Level, 3) << c.label;
    EXPECT_EQ(gs.MoveCount, 5) << c.label;
    EXPECT_EQ(gs.GameDate, "2026-12-01") << c.label;
    // The backup file has no place for this value or the next two, so these checks cover state
    // that lies outside the record.
    EXPECT_EQ(gs.SizeChoice, 5) << c.label;
    EXPECT_EQ(gs.ShuffleSteps, 6) << c.label;
    EXPECT_EQ(gs.BoxColour, 7) << c.label;
    // Column 1, row 2 is the third number of the saved board, a 4. The solved board has 3 in that
    // cell, so the two tables must be filled separately.
    EXPECT_EQ(rig.g.Board(1, 2), 4) << c.label;
    EXPECT_EQ(rig.g.SolvedBoard(1, 2), 3) << c.label;
    EXPECT_FALSE(BoxOpen(rig.g)) << c.label;
  }
}

TEST(BackupCommands, SaveTellsWhetherItReplacesAndAFailedSaveKeepsTheOldBackup) {
  {
    PlayRig rig;
    // Without a running game there is nothing to save: the command shows its message and must not
    // create a file.
    rig.g.gs.GameRunning = 0;
    EXPECT_EQ(rig.run([&] { SaveBackup(rig.g); }), PlayRig::End::Returned);
    EXPECT_TRUE(screenHas(rig.m, "ゲームを開始していません"));
    EXPECT_FALSE(rig.exists("BACKUP.XXX"));
  }
  {
    PlayRig rig;
    gameInProgress(rig);
    // Queued before the command runs, as the answer to its confirmation box.
    rig.press(scan::kReturn);
    EXPECT_EQ(rig.run([&] { SaveBackup(rig.g); }), PlayRig::End::Returned);
    EXPECT_TRUE(screenHas(rig.m, "バックアップを新規保存します"));
    EXPECT_TRUE(screenHas(rig.m, "DATE = 2026-12-23"));
    EXPECT_TRUE(screenHas(rig.m, "分割数 = 2 x 2  レベル = 1"));
    // The counts line is size 2, level 1, 3 moves and target 1; the board is the one with its
    // first row shifted by gameInProgress.
    EXPECT_EQ(rig.readFile("BACKUP.XXX"), "PLAIN.GR4\r\n2026-12-23\r\n 2  1  3  1 \r\n 2  1  3  4 ");
  }
  {
    PlayRig rig;
    gameInProgress(rig);
    // A read-only backup is never replaced.
    rig.writeFile("BACKUP.XXX", "OLD");
    std::filesystem::permissions(rig.folder / "BACKUP.XXX", std::filesystem::perms::owner_read);
    rig.press(scan::kReturn);
    EXPECT_EQ(rig.run([&] { SaveBackup(rig.g); }), PlayRig::End::Returned);
    EXPECT_TRUE(screenHas(rig.m, "バックアップを保存できませんでした"));
    // The user is told that the old backup is still there, and the file check below holds the
    // command to that.
    EXPECT_TRUE(screenHas(rig.m, "前のバックアップはそのまま残っています"));
    EXPECT_EQ(rig.readFile("BACKUP.XXX"), "OLD");
  }
}

TEST(BackupCommands, ExitAfterBackupEndsOnlyOnceTheBackupIsSafe) {
  {
    PlayRig rig;
    gameInProgress(rig);
    // No key is queued: once the backup is written, the program ends without a question.
    EXPECT_EQ(rig.run([&] { ExitAfterBackup(rig.g); }), PlayRig::End::ProgramEnd);
    EXPECT_EQ(rig.readFile("BACKUP.XXX").substr(0, 11), "PLAIN.GR4\r\n");
  }
  {
    PlayRig rig;
    gameInProgress(rig);
    // A read-only backup is never replaced.
    rig.writeFile("BACKUP.XXX", "OLD");
    std::filesystem::permissions(rig.folder / "BACKUP.XXX", std::filesystem::perms::owner_read);
    CommandResult result;
    // Returned instead of ProgramEnd is the point here: ending after a failed save would lose the
    // game in progress.
    EXPECT_EQ(rig.run([&] { result = ExitAfterBackup(rig.g); }), PlayRig::End::Returned);
    EXPECT_EQ(result.kind, CommandResult::kReopen);
    EXPECT_TRUE(screenHas(rig.m, "ゲームは終了していません"));
    EXPECT_EQ(rig.readFile("BACKUP.XXX"), "OLD");
  }
}

TEST(BackupCommands, TheInformationBoxAndItsAnswers) {
  struct Case {
    const char* label;
    const char* backup;  // nullptr: none
    // The first file stops after the counts, which a load would refuse for want of a board. The
    // box needs only the first three lines and shows it. Cut after the date, the size and level
    // are missing and it reports damage.
    const char* shown;
  } cases[] = {
      {"a backup", "FLOWER.GR4\r\n2026-12-01\r\n 9  2  15  57 \r\n", "分割数 = 9 x 9レベル = 2"},
      {"cut after the date", "FLOWER.GR4\r\n2026-12-01\r\n", "バックアップファイルが壊れています"},
      {"none", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    if (c.backup) rig.writeFile("BACKUP.XXX", c.backup);
    EXPECT_EQ(rig.run([&] { ShowBackupInfo(rig.g); }), PlayRig::End::Returned) << c.label;
    if (c.shown) {
      EXPECT_TRUE(screenHas(rig.m, c.shown)) << c.label << "\n" << screenText(rig.m);
    } else {
      // With no backup the command leaves no box open at all.
      EXPECT_FALSE(BoxOpen(rig.g)) << c.label;
    }
  }
}

TEST(BackupCommands, TheInformationBoxKeepsALongNameInsideItsFrame) {
  PlayRig rig;
  // Both texts are far longer than the box is wide, and longer than a screen row, so one written
  // without a limit would run over the frame.
  rig.writeFile("BACKUP.XXX", std::string(10000, 'N') + "\r\n" + std::string(300, 'D') + "\r\n 9  2  15  57 \r\n");
  EXPECT_EQ(rig.run([&] { ShowBackupInfo(rig.g); }), PlayRig::End::Returned);
  const machine::Machine& m = rig.m;
  // The box spans columns 6 to 47; nothing of the name or date lies outside it.
  for (int row = 1; row <= 25; ++row) {
    // Columns 1 to 5 and 48 to 80, everything to the left and right of the box.
    const std::string outside = rowText(m, row, 1, 5) + rowText(m, row, 48, 33);
    EXPECT_EQ(outside.find_first_not_of(' '), std::string::npos) << "row " << row << ": " << outside;
  }
  // The label takes 13 columns, since its five Japanese characters count two each, and 25 letters
  // fill the line up to 38. Starting at column 9 it ends at 46, just inside the frame at 47. The
  // date line reaches the same 38 with a label of 7 and 31 letters.
  EXPECT_EQ(rowText(m, 16, 9, 13 + 25), "ファイル名 = " + std::string(25, 'N'));
  EXPECT_EQ(rowText(m, 17, 9, 7 + 31), "DATE = " + std::string(31, 'D'));
}

TEST(BackupCommands, TheSizeAndLevelLineHasTwoFormsOfSpacing) {
  PlayRig rig;
  const Game& g = rig.g;
  // The last argument chooses the spacing: true puts two spaces between the size and the level,
  // false puts none.
  EXPECT_EQ(SizeLevelLine(g, 9, 2, true), sj("分割数 = 9 x 9  レベル = 2"));
  EXPECT_EQ(SizeLevelLine(g, 9, 2, false), sj("分割数 = 9 x 9レベル = 2"));
  EXPECT_EQ(SizeLevelLine(g, 24, 5, true), sj("分割数 = 24 x 24  レベル = 5"));
  // g refers to the same game, so the next call already sees the new language.
  rig.g.language = Language::kEnglish;
  EXPECT_EQ(SizeLevelLine(g, 9, 2, false), "Size = 9 x 9Level = 2");
}

TEST(Utilities, AFileThatVanishedBeforeItsErasureOnlyShortensTheList) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4");
  rig.writePuzzle("BBB.GR4");
  rig.press(scan::kReturn);  // AAA.GR4
  // Runs between the two key presses: the file is chosen while it exists and is gone by the time
  // the erasure is confirmed.
  rig.then([&] { std::filesystem::remove(rig.folder / "AAA.GR4"); });
  rig.press(scan::kReturn);  // OK
  std::string listAfter;
  // The screen has to be read here, while the list is still open and before Esc leaves it.
  rig.then([&] { listAfter = rowText(rig.m, 3, 40, 8); });
  rig.press(scan::kEsc);
  CommandResult result;
  EXPECT_EQ(rig.run([&] { result = ErasePuzzleData(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(result.kind, CommandResult::kReopen);
  // Eight columns are read, so the seven-letter name comes with one space.
  EXPECT_EQ(listAfter, "BBB.GR4 ");
  EXPECT_TRUE(rig.exists("BBB.GR4"));
}

TEST(Utilities, ErasingTakesTheChosenFileAndLeavesItsIntroduction) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4");
  rig.writePuzzle("BBB.GR4");
  rig.writeFile("BBB.DAT", "intro\r\n");
  rig.pressAll({scan::kDown, scan::kReturn, scan::kReturn});  // BBB.GR4, OK
  std::string listAfter;
  // The second row is read too, because the old list had BBB.GR4 there and a redraw must blank it.
  rig.then([&] { listAfter = rowText(rig.m, 3, 40, 8) + "|" + rowText(rig.m, 4, 40, 8); });
  rig.press(scan::kEsc);
  EXPECT_EQ(rig.run([&] { ErasePuzzleData(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(listAfter, "AAA.GR4 |        ");
  EXPECT_FALSE(rig.exists("BBB.GR4"));
  EXPECT_TRUE(rig.exists("BBB.DAT"));
}

TEST(Utilities, ADriveWithoutMediumIsRefusedSilently) {
  PlayRig rig(true);
  rig.pressAll({scan::kDown, scan::kReturn});  // B DRIVE
  EXPECT_EQ(rig.run([&] { ChangeDrive(rig.g); }), PlayRig::End::Returned);
  // DriveChoice counts from 1 for drive A, while currentDrive counts from 0. Both still mean A, so
  // a refused change moves neither.
  EXPECT_EQ(rig.g.gs.DriveChoice, 1);
  EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 1);
  EXPECT_EQ(rig.m.dos.currentDrive(), 0);
  EXPECT_TRUE(rig.p.trapArmed());  // it stays armed from here on

  rig.press(scan::kReturn);  // A DRIVE, highlighted as before
  // A change that succeeds, even to the drive already in use, clears the error flag and disarms
  // the trap.
  EXPECT_EQ(rig.run([&] { ChangeDrive(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 0);
  EXPECT_EQ(rig.g.gs.DriveChoice, 1);
  EXPECT_FALSE(rig.p.trapArmed());
}

TEST(Utilities, IntroductionLinesAreCutAt38Bytes) {
  const std::string kanji = sj("漢");
  // The limit counts bytes, not characters. In the half-cut case the lead byte of the kanji would
  // be byte 38 and its second byte would be lost, so a space takes its place. 25 kanji are 50
  // bytes, and 19 of them fill the 38 exactly. The control-byte case gives its length, 8, because
  // the text contains a zero byte, and splits the literal so that the d does not join the hex
  // escape before it.
  struct Case {
    const char* label;
    std::string line, shown;
  } cases[] = {
      {"50 half-width", std::string(50, 'a'), std::string(38, 'a')},
      {"exactly 38", std::string(38, 'b'), std::string(38, 'b')},
      {"two-byte at the end fits", std::string(36, 'c') + kanji, std::string(36, 'c') + kanji},
      {"two-byte cut in half", std::string(37, 'd') + kanji + "e", std::string(37, 'd') + " "},
      {"all two-byte", [&] { std::string s; for (int i = 0; i < 25; ++i) s += kanji; return s; }(),
       [&] { std::string s; for (int i = 0; i < 19; ++i) s += kanji; return s; }()},
      {"short", "hi", "hi"},
      // What would reach the screen raw shows as a space.
      {"control bytes", std::string("a\0b\tc\x1B" "d\x7F", 8), "a b c d "},
      {"a lead byte with nothing after it", "ab" + kanji.substr(0, 1), "ab "},
  };
  for (const Case& c : cases) EXPECT_EQ(CutIntroLine(c.line), c.shown) << c.label;
}

TEST(Utilities, ADriveWhoseFolderWasRemovedIsRefusedAndTheGameGoesOn) {
  PlayRig rig;
  rig.writePuzzle("AAA.GR4");
  const std::filesystem::path other = rig.folder.string() + "-b";
  std::filesystem::create_directories(other);
  rig.m.dos.mapDrive('B', other);
  // The list is built while the folder still exists, so drive B is offered in the menu although it
  // can no longer be entered.
  BuildDriveList(rig.g, DriveCount(rig.g));
  std::filesystem::remove_all(other);
  rig.pressAll({scan::kDown, scan::kReturn});  // B DRIVE
  EXPECT_EQ(rig.run([&] { ChangeDrive(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(rig.g.gs.DeviceErrorFlag, 1);
  EXPECT_EQ(rig.g.gs.DriveChoice, 1);
  EXPECT_EQ(rig.m.dos.currentDrive(), 0);
  // The next file list is drive A's.
  int16_t index = 1;
  FillPuzzleList(rig.g, index, "");
  // The names start at index 1, so one puzzle makes a list of two.
  ASSERT_EQ(rig.g.FileList.size(), 2u);
  EXPECT_EQ(rig.g.FileList[1], "AAA.GR4");

  // Standing on a drive whose folder then goes, the drive change still opens and leads back.
  std::filesystem::create_directories(other);
  rig.press(scan::kDown);
  rig.press(scan::kReturn);
  // An ASSERT, as the rest makes sense only when the game really stands on drive B.
  ASSERT_EQ(rig.run([&] { ChangeDrive(rig.g); }), PlayRig::End::Returned);
  ASSERT_EQ(rig.m.dos.currentDrive(), 1);
  std::filesystem::remove_all(other);
  // The highlight now starts on B, the current drive, so Up leads to A.
  rig.press(scan::kUp);
  rig.press(scan::kReturn);  // A DRIVE
  EXPECT_EQ(rig.run([&] { ChangeDrive(rig.g); }), PlayRig::End::Returned);
  EXPECT_EQ(rig.m.dos.currentDrive(), 0);
  EXPECT_EQ(rig.g.gs.DriveChoice, 1);
}

TEST(Utilities, TheIntroductionBoxIsAsTallAsItsLines) {
  struct Case {
    const char* label;
    std::vector<std::string> slots;
    // The height is the number of lines plus 2: two lines give 4 and three give 5. With none, the
    // message takes one line, which gives 3 in a narrower box.
    int height, width;
    const char* shown;
  } cases[] = {
      {"none", {}, 3, 30, "データがありません"},
      {"two lines", {"first line", "second line"}, 4, 42, "second line"},
      {"three lines", {"a", "b", "c"}, 5, 42, "c"},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    // The lines are stored from index 0, and IntroCount says how many of the four slots are in
    // use.
    rig.g.IntroLines.assign(4, "");
    for (size_t k = 0; k < c.slots.size(); ++k) rig.g.IntroLines[k] = sj(c.slots[k]);
    rig.g.IntroCount = int16_t(c.slots.size());
    EXPECT_EQ(rig.run([&] { ShowIntroduction(rig.g); }), PlayRig::End::Returned) << c.label;
    EXPECT_EQ(rig.g.ui.box.height, c.height) << c.label;
    EXPECT_EQ(rig.g.ui.box.width, c.width) << c.label;
    EXPECT_TRUE(screenHas(rig.m, c.shown)) << c.label;
    if (c.slots.size() == 2) {
      EXPECT_EQ(rowText(rig.m, 14, 9, 10), "first line") << c.label;
      EXPECT_EQ(rowText(rig.m, 15, 9, 11), "second line") << c.label;
    }
  }
}

}  // namespace
}  // namespace tx::game::playtest

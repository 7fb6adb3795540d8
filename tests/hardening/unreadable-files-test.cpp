// Every file the game reads, made unreadable to the player (run as an ordinary user,
// since the superuser reads whatever the modes say), or grown far past any sound size:
// the player gets a message box, or a decoration is passed over, the program goes on,
// and a game in progress is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backup/commands/backup-commands.h"
#include "backup/commands/utilities.h"
#include "pictures/puzzle-file.h"
#include "pictures/screen-files.h"
#include "pictures/title-picture.h"
#include "puzzle/board.h"
#include "puzzle/game-start.h"
#include "support/child-process.h"
#include "support/play-fixture.h"
#include "ui/error-traps.h"

namespace tx::game::playtest {
namespace {

using testsupport::runInChild;

// Names FLOWER.GR4, so loading this backup goes on to that puzzle and then to its introduction,
// and the load cases below spoil each of the three in turn. The last row has no CR LF, so the
// huge-backup case puts its blanks straight behind the final number.
const std::string kBackup = "FLOWER.GR4\r\n2026-12-01\r\n 2  1  5  1 \r\n 2  1  3  4 ";
const std::string kTraining = "TRAIN.GR4\r\n2000-01-01\r\n 2  1  7  3 \r\n 2  1  3  4 ";

// A 2 x 2 game in progress on PLAIN.GR4, beside a puzzle, its introduction, a backup of
// it and the training files, every one readable.
void gameOnDisk(PlayRig& rig) {
  // No case spoils PLAIN.GR4, and no case loads it, so finding its name still in the game state
  // afterwards means that the command did not switch puzzles.
  rig.writePuzzle("PLAIN.GR4");
  rig.writePuzzle("FLOWER.GR4", 3);
  rig.writeFile("FLOWER.DAT", "A flower\r\n");
  rig.writeFile("BACKUP.XXX", kBackup);
  rig.writePuzzle("TRAINING.GRT", 5);
  rig.writeFile("TRAINING.BKT", kTraining);
  rig.writeFile("TRAINING.DAT", "Practice\r\n");
  Game& g = rig.g;
  g.gs.PuzzleName = "PLAIN.GR4";
  g.gs.Level = 1;
  // The size comes first, then the board is laid out, then a column is moved. The move and the
  // count of 3 make this game differ from a newly started one, so a command that set the board up
  // afresh before failing would be noticed.
  SetGridGeometry(g.gs, 2);
  InitBoard(g);
  ShiftColumnUp(g, 2);
  g.gs.MoveCount = 3;
  g.gs.GameRunning = -1;
}

// Mode 0 leaves the name in the folder and takes away the right to open it, so the game meets a
// file that is there but cannot be read, which is a different path from a missing one.
void unreadable(PlayRig& rig, const std::string& name) { ::chmod((rig.folder / name).c_str(), 0); }

// One row of the table. check() calls spoil, then keys, then command, and compares the outcome
// with end and shown.
struct ReadCase {
  std::string label;
  std::function<void(PlayRig&)> spoil;    // what is wrong on the disk
  // The keys are queued before the command starts. This may be an empty function, as for the
  // backup information, so it is tested before it is called.
  std::function<void(PlayRig&)> keys;     // the player's answers
  std::function<void(Game&)> command;
  // Returned means the command gave up and the old game must stand. Play means a new game starts
  // in spite of the fault, and the message is then looked for by way of the introduction command.
  PlayRig::End end;
  std::string shown;  // what the screen (or, for play, the introduction box) must show
};

std::vector<ReadCase> readCases() {
  auto ok = [](PlayRig& r) { r.press(scan::kReturn); };
  auto newGameOnFlower = [](PlayRig& r) {  // FLOWER.GR4, 9 x 9, level 1, OK
    r.pressAll({scan::kUp, scan::kReturn, scan::kReturn, scan::kReturn, scan::kReturn});
  };
  auto newGame = [](Game& g) { NewGame(g); };
  auto loadBackup = [](Game& g) { LoadBackup(g); };
  auto training = [](Game& g) { TrainingGame(g); };
  auto info = [](Game& g) { ShowBackupInfo(g); };
  // The cases capture this by value, because their functions are called after readCases() has
  // returned and its locals are gone.
  const std::string huge(200000, ' ');
  return {
      {"new game, the puzzle", [](PlayRig& r) { unreadable(r, "FLOWER.GR4"); }, newGameOnFlower, newGame,
       PlayRig::End::Returned, "パズルデータを読めません"},
      {"new game, the introduction", [](PlayRig& r) { unreadable(r, "FLOWER.DAT"); }, newGameOnFlower, newGame,
       PlayRig::End::Play, "データを読めません 70"},
      {"new game, a huge introduction", [huge](PlayRig& r) { r.writeFile("FLOWER.DAT", huge); }, newGameOnFlower,
       newGame, PlayRig::End::Play, "データを読めません 54"},
      {"new game, a FIFO for the introduction",
       [](PlayRig& r) {
         // mkfifo fails on a name that is taken, so the ordinary file goes first. Nobody writes to
         // the FIFO: a plain blocking open for reading would hang the case, whereas the game is
         // expected to treat it as an introduction that is not there.
         std::filesystem::remove(r.folder / "FLOWER.DAT");
         ::mkfifo((r.folder / "FLOWER.DAT").c_str(), 0644);
       },
       newGameOnFlower, newGame, PlayRig::End::Play, "データがありません"},
      {"backup load, a folder for the backup",
       [](PlayRig& r) {
         // The file must go before a folder can take its name. The expected message is the one for
         // a missing backup, not for an unreadable one.
         std::filesystem::remove(r.folder / "BACKUP.XXX");
         std::filesystem::create_directory(r.folder / "BACKUP.XXX");
       },
       ok, loadBackup, PlayRig::End::Returned, "バックアップファイルがありません"},
      {"backup load, the backup", [](PlayRig& r) { unreadable(r, "BACKUP.XXX"); }, ok, loadBackup,
       PlayRig::End::Returned, "バックアップファイルを読めません 70"},
      {"backup load, a huge backup", [huge](PlayRig& r) { r.writeFile("BACKUP.XXX", kBackup + huge); }, ok,
       loadBackup, PlayRig::End::Returned, "バックアップファイルが壊れています"},
      {"backup load, its puzzle", [](PlayRig& r) { unreadable(r, "FLOWER.GR4"); }, ok, loadBackup,
       PlayRig::End::Returned, "パズルデータを読めません"},
      {"backup load, its introduction", [](PlayRig& r) { unreadable(r, "FLOWER.DAT"); }, ok, loadBackup,
       PlayRig::End::Play, "データを読めません 70"},
      {"backup information, the backup", [](PlayRig& r) { unreadable(r, "BACKUP.XXX"); }, {}, info,
       PlayRig::End::Returned, "バックアップファイルを読めません 70"},
      {"training, the board", [](PlayRig& r) { unreadable(r, "TRAINING.BKT"); }, ok, training,
       PlayRig::End::Returned, "練習用データを読めません"},
      {"training, the picture", [](PlayRig& r) { unreadable(r, "TRAINING.GRT"); }, ok, training,
       PlayRig::End::Returned, "パズルデータを読めません"},
      {"training, its introduction", [](PlayRig& r) { unreadable(r, "TRAINING.DAT"); }, ok, training,
       PlayRig::End::Play, "データを読めません 70"},
  };
}

// Runs the case and describes what went wrong, "" when all held.
std::string check(const ReadCase& c) {
  PlayRig rig;
  gameOnDisk(rig);
  c.spoil(rig);
  if (c.keys) c.keys(rig);
  // Copied after the disk is spoilt and just before the command runs, so the comparison below
  // covers the command alone.
  const BoardTable board = rig.g.Board;
  const PlayRig::End end = rig.run([&] { c.command(rig.g); });
  std::string report;
  auto fail = [&](const std::string& what) { report += c.label + ": " + what + "\n"; };
  if (end != c.end) fail("ended as " + std::to_string(int(end)) + "\n" + screenText(rig.m));
  // Reaching play replaces the old game rightly, so only the other ends are held to leave name,
  // move count, board and running flag alone.
  if (end == PlayRig::End::Play) {
    // The introduction command tells why the introduction is missing.
    rig.run([&] { ShowIntroduction(rig.g); });
  } else if (rig.g.gs.PuzzleName != "PLAIN.GR4" || rig.g.gs.MoveCount != 3 || rig.g.Board.cell != board.cell ||
             rig.g.gs.GameRunning != -1) {
    fail("the game in progress changed");
  }
  if (!screenHas(rig.m, c.shown)) fail("no \"" + c.shown + "\" on the screen\n" + screenText(rig.m));
  return report;
}

// Each case runs in a child process, where a failed expectation would not count in this one. That
// is why check() gathers its findings as text, and the parent expects that text to be empty.
TEST(UnreadableFiles, EveryReadOfTheGameEndsInAMessageOrGoesOn) {
  for (const ReadCase& c : readCases()) {
    const auto end = runInChild([&] { return check(c); }, true);
    if (end.unprivilegedMissing) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(end.report, "") << c.label;
  }
}

TEST(UnreadableFiles, StartUpPassesOverAnUnreadableTitleAndBackgrounds) {
  const auto end = runInChild(
      [] {
        PlayRig rig;
        rig.writeFile("KORVIN.PIC", std::string(5000, '\xFD'));
        // The byte 0x55 serves as a marker: if this file were drawn after all, byte 100 of a
        // screen plane would hold it, and the loop over the four planes below would find it.
        rig.writeFile("GAMEN1.DAT", std::string(32000, '\x55'));
        ::mkfifo((rig.folder / "GAMEN2.DAT").c_str(), 0644);  // a read of it would wait for ever
        for (const char* f : {"KORVIN.PIC", "GAMEN1.DAT"}) unreadable(rig, f);
        // Armed before the loading, as the last check wants the same trap still armed once both
        // files have been passed over.
        ArmErrorTrap(rig.g);
        std::string report;
        // Anything thrown out of the loading is turned into report text together with the screen,
        // so that the parent learns what happened.
        try {
          LoadScreenFiles(rig.g, "GAMEN");
          ShowTitlePicture(rig.g);
        } catch (...) {
          report += "start-up ended\n" + screenText(rig.m);
        }
        for (int pl = 0; pl < 4; ++pl)
          if (rig.m.display.plane(0, pl)[100] == 0x55) report += "an unreadable background was drawn\n";
        if (!rig.p.trapArmed()) report += "start-up's trap is gone\n";
        return report;
      },
      true);
  if (end.unprivilegedMissing) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(end.report, "");
}

// Unlike the tests above, this one needs no child process and no ordinary user: a folder that does
// not exist fails for the superuser too.
TEST(UnreadableFiles, ADriveWhoseFolderIsGoneIsToldOfByEveryCommandThatReadsIt) {
  struct Case {
    const char* label;
    std::function<void(Game&)> command;
    const char* shown;
    // Only saving is given an answer to its question; the other commands must fail before they
    // need a key.
    std::vector<uint8_t> keys;
  } cases[] = {
      {"new game", [](Game& g) { NewGame(g); }, "ディスクを読めません 71", {}},
      {"backup load", [](Game& g) { LoadBackup(g); }, "ディスクを読めません 71", {}},
      {"backup information", [](Game& g) { ShowBackupInfo(g); }, "ディスクを読めません 71", {}},
      {"backup save", [](Game& g) { SaveBackup(g); }, "バックアップを保存できませんでした", {scan::kReturn}},
      {"training", [](Game& g) { TrainingGame(g); }, "ディスクを読めません 71", {}},
      {"erase", [](Game& g) { ErasePuzzleData(g); }, "ディスクを読めません 71", {}},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    gameOnDisk(rig);
    const BoardTable board = rig.g.Board;
    // Removed after the game was set up, so the game lives on in memory while its drive has
    // vanished.
    std::filesystem::remove_all(rig.folder);
    for (uint8_t k : c.keys) rig.press(k);
    EXPECT_EQ(rig.run([&] { c.command(rig.g); }), PlayRig::End::Returned) << c.label << "\n" << screenText(rig.m);
    EXPECT_TRUE(screenHas(rig.m, c.shown)) << c.label << "\n" << screenText(rig.m);
    EXPECT_EQ(rig.g.gs.PuzzleName, "PLAIN.GR4") << c.label;
    EXPECT_EQ(rig.g.Board.cell, board.cell) << c.label;
    EXPECT_EQ(rig.g.gs.GameRunning, -1) << c.label;
  }
}

}  // namespace
}  // namespace tx::game::playtest

// The game backup file: its bytes, the way back, the files it refuses, and a save that
// never costs the backup already there.
#include <gtest/gtest.h>

#include "backup/backup-file.h"
#include "platform/errors.h"
#include "support/play-fixture.h"
#include "puzzle/board.h"

namespace tx::game::playtest {
namespace {

// A 3 x 3 level 2 game with 15 moves against 57 and a known board.
void knownGame(Game& g) {
  g.gs.PuzzleName = "FLOWER.GR4";
  // A date far from the rig's 2026-12-23, so a writer that copied GameDate into the file would be
  // caught.
  g.gs.GameDate = "1999-01-01";
  g.gs.Level = 2;
  SetGridGeometry(g.gs, 3);
  g.gs.MoveCount = 15;
  g.gs.TargetCount = 57;
  // Board takes (column, row), both from 1, while this literal is indexed by row first:
  // board[0][1] = 1 lands in Board(2, 1). The file holds the cells in the order they are read
  // here, left to right and then down.
  const int board[3][3] = {{3, 1, 2}, {4, 9, 6}, {7, 8, 5}};  // [row][column]
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) g.Board(x, y) = int16_t(board[y - 1][x - 1]);
}

TEST(BackupFile, AKnownGameIsWrittenByteForByte) {
  PlayRig rig;
  knownGame(rig.g);
  WriteBackupFile(rig.g, kBackupFile);
  // Today's date, not the game's; no line end after the board.
  EXPECT_EQ(rig.readFile("BACKUP.XXX"),
            "FLOWER.GR4\r\n"
            "2026-12-23\r\n"
            " 3  2  15  57 \r\n"
            " 3  1  2  4  9  6  7  8  5 ");
}

TEST(BackupFile, ZeroAndLargeCountsAndTheBiggestBoard) {
  PlayRig rig;
  Game& g = rig.g;
  g.gs.PuzzleName = "BIG.GR4";
  g.gs.Level = 5;
  SetGridGeometry(g.gs, 24);
  InitBoard(g);
  g.gs.MoveCount = 0;
  // The largest count of eight digits; a nine-digit count is refused on reading, as the
  // damaged-file cases show.
  g.gs.TargetCount = 99999999;
  WriteBackupFile(g, kBackupFile);
  const std::string text = rig.readFile("BACKUP.XXX");
  // The first find stops at the end of the name line and + 2 steps over its CR LF; the second find
  // does the same for the date line, so third is the start of the counts.
  const size_t third = text.find("\r\n", text.find("\r\n") + 2) + 2;
  const size_t fourth = text.find("\r\n", third) + 2;
  EXPECT_EQ(text.substr(third, fourth - third), " 24  5  0  99999999 \r\n");
  const std::string board = text.substr(fourth);
  EXPECT_EQ(board.find('\r'), std::string::npos);
  // Each of the 24 x 24 = 576 numbers is written with one space before it and one after it, which
  // makes 1152. A separator left out, or one added between numbers, changes the count.
  EXPECT_EQ(std::count(board.begin(), board.end(), ' '), 2 * 576);
  // InitBoard leaves the panels in solved order, so the last cell holds the highest number, 576.
  EXPECT_EQ(board.substr(board.size() - 5), " 576 ");
}

TEST(BackupFile, WrittenAndReadBackRestoresTheGame) {
  PlayRig rig;
  knownGame(rig.g);
  WriteBackupFile(rig.g, kBackupFile);
  const BoardTable saved = rig.g.Board;

  // A second rig that never saw knownGame: whatever it holds after the read can only have come
  // from the file.
  PlayRig other;
  std::filesystem::copy_file(rig.folder / "BACKUP.XXX", other.folder / "BACKUP.XXX");
  ASSERT_TRUE(ReadBackupFile(other.g, kBackupFile));
  const GameState& gs = other.g.gs;
  EXPECT_EQ(gs.PuzzleName, "FLOWER.GR4");
  // The date of the save, since WriteBackupFile put that in the file and not the 1999 date of
  // knownGame.
  EXPECT_EQ(gs.GameDate, "2026-12-23");
  EXPECT_EQ(gs.GridSize, 3);
  EXPECT_EQ(gs.Level, 2);
  EXPECT_EQ(gs.MoveCount, 15);
  EXPECT_EQ(gs.TargetCount, 57);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(other.g.Board(x, y), saved(x, y)) << x << "," << y;
}

// The game reads a backup item by item as the backup codec does, so it loads exactly the
// files the codec takes, quoted items and all.
TEST(BackupFile, TheGameLoadsWhatTheCodecTakes) {
  // All three are 2 x 2 games. The first has quotes, with commas inside the quoted date that must
  // not split it; the second separates items by commas instead of line ends; the third has blanks
  // before the name, an empty date and words after the fourth cell, where reading has already
  // stopped.
  const std::string texts[] = {
      "\"FLOWER.GR4\"\r\n\"23,12,2026\"\r\n 2  1  0  5 \r\n 4  3  2  1 ",
      "FLOWER.GR4,2026-12-23, 2 , 1 ,7,5\r\n1,2,3,4\r\n",
      "  FLOWER.GR4\r\n\r\n 2  5  0  0 \r\n 1  2  3  4 trailing words",
  };
  for (const std::string& text : texts) {
    const BackupParse parsed = parseBackupText(text);
    // Has to be an ASSERT, because the record is dereferenced below.
    ASSERT_TRUE(parsed.record) << text << ": " << describe(parsed.error);
    PlayRig rig;
    rig.writeFile("BACKUP.XXX", text);
    const BackupRead read = ReadBackupRecord(rig.g, kBackupFile);
    ASSERT_TRUE(read.ok()) << text << ": " << describe(read.error);
    EXPECT_EQ(read.record, *parsed.record) << text;
  }
}

TEST(BackupFile, ADamagedFileIsRefusedAndChangesNothing) {
  // A valid name and date, so that in the cases built on it the refusal comes from the counts or
  // the board.
  const std::string head = "FLOWER.GR4\r\n2026-12-23\r\n";
  struct Case {
    const char* label;
    std::string text;
    // The expected code also fixes the order of the checks. "size 7" has no board at all and still
    // gives kBadGridSize, so the size is judged before any cell is read. 123456789 is read as a
    // number and then fails its range, while 99999999999 does not count as a number and ends the
    // values early.
    BackupError error;
  } cases[] = {
      {"empty", "", BackupError::kTooFewValues},
      {"cut in the counts", head + " 3  2 ", BackupError::kTooFewValues},
      {"cut in the board", head + " 3  2  0  5 \r\n 1  2  3  4 ", BackupError::kTooFewValues},
      // A word where a number stands is no number, as the backup codec reads it too.
      {"a word in the board", head + " 3  2  0  5 \r\n 1  2  3  4  x  6  7  8  9 ", BackupError::kTooFewValues},
      {"digits and a letter", head + " 3  2  0  5 \r\n 1  2  3  4  5X  6  7  8  9 ", BackupError::kTooFewValues},
      {"a lone minus", head + " 2  1  - 5 \r\n 1  2  3  4 ", BackupError::kTooFewValues},
      {"size 7", head + " 7  2  0  5 \r\n", BackupError::kBadGridSize},
      {"size 0", head + " 0  2  0  5 \r\n", BackupError::kBadGridSize},
      {"level 0", head + " 2  0  0  5 \r\n 1  2  3  4 ", BackupError::kBadLevel},
      {"level 6", head + " 2  6  0  5 \r\n 1  2  3  4 ", BackupError::kBadLevel},
      {"moves below zero", head + " 2  1 -1  5 \r\n 1  2  3  4 ", BackupError::kCountOutOfRange},
      {"target below zero", head + " 2  1  0 -5 \r\n 1  2  3  4 ", BackupError::kCountOutOfRange},
      {"moves of nine digits", head + " 2  1  123456789  5 \r\n 1  2  3  4 ", BackupError::kCountOutOfRange},
      {"a panel twice", head + " 2  1  0  5 \r\n 1  1  3  4 ", BackupError::kBadBoard},
      {"a panel out of range", head + " 2  1  0  5 \r\n 1  2  3  5 ", BackupError::kBadBoard},
      {"a path", "..\\X.GR4\r\n2026-12-23\r\n 2  1  0  5 \r\n 1  2  3  4 ", BackupError::kBadPuzzleName},
      {"a device", "CON\r\n2026-12-23\r\n 2  1  0  5 \r\n 1  2  3  4 ", BackupError::kBadPuzzleName},
      {"no name", "\r\n2026-12-23\r\n 2  1  0  5 \r\n 1  2  3  4 ", BackupError::kBadPuzzleName},
      {"a number too big", head + " 2  1  99999999999  5 \r\n 1  2  3  4 ", BackupError::kTooFewValues},
  };
  for (const Case& c : cases) {
    PlayRig rig;
    // The rig starts with a full game of its own, so a partial load would show as a difference
    // from it.
    knownGame(rig.g);
    const GameState before = rig.g.gs;
    const BoardTable board = rig.g.Board;
    rig.writeFile("BACKUP.XXX", c.text);
    // The same file goes through both readers: this one tells the reason, ReadBackupFile only
    // whether the game was loaded.
    const BackupRead read = ReadBackupRecord(rig.g, kBackupFile);
    EXPECT_EQ(read.error, c.error) << c.label;
    EXPECT_FALSE(ReadBackupFile(rig.g, kBackupFile)) << c.label;
    EXPECT_EQ(rig.g.gs.PuzzleName, before.PuzzleName) << c.label;
    EXPECT_EQ(rig.g.gs.GridSize, before.GridSize) << c.label;
    EXPECT_EQ(rig.g.gs.MoveCount, before.MoveCount) << c.label;
    EXPECT_EQ(rig.g.Board.cell, board.cell) << c.label;
    // The device error trap that a read may arm must not outlast a refusal.
    EXPECT_FALSE(rig.p.trapArmed()) << c.label;
  }
}

TEST(BackupFile, ASaveReplacesTheOldBackupOnlyWhenTheNewOneIsComplete) {
  PlayRig rig;
  knownGame(rig.g);
  rig.writeFile("BACKUP.XXX", "OLD.GR4\r\n2000-01-01\r\n 2  1  0  1 \r\n 2  1  3  4 ");
  EXPECT_EQ(SaveBackupSafely(rig.g), 0);
  EXPECT_EQ(rig.readFile("BACKUP.XXX").substr(0, 12), "FLOWER.GR4\r\n");
  // The old file has been replaced, and no second file from the save stays in the folder.
  EXPECT_EQ(rig.folderNames(), std::vector<std::string>{"BACKUP.XXX"});

  // Read-only, the backup is refused and stays; nothing is left beside it.
  const std::string old = rig.readFile("BACKUP.XXX");
  std::filesystem::permissions(rig.folder / "BACKUP.XXX", std::filesystem::perms::owner_read);
  // With another move count a new backup would differ from the old one, so the byte comparison
  // below notices any write.
  rig.g.gs.MoveCount = 99;
  EXPECT_EQ(SaveBackupSafely(rig.g), platform::err::kPermissionDenied);
  EXPECT_EQ(rig.readFile("BACKUP.XXX"), old);
  EXPECT_EQ(rig.folderNames(), std::vector<std::string>{"BACKUP.XXX"});
  EXPECT_FALSE(rig.p.trapArmed());
}

}  // namespace
}  // namespace tx::game::playtest

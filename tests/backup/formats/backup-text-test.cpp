/*
 * Checks the conversion between a backup record and its text purely in memory, without a game or a
 * drive. writeBackupText turns a record into text that is compared character by character, and
 * parseBackupText turns text back into either a record or an error, not both. The writing tests
 * start from one sample record and alter it. The refusal tests start from one sound text and
 * damage a single spot, so that the reported reason can come from that spot alone.
 */
#include <gtest/gtest.h>

#include "backup/formats/backup-text.h"

namespace tx::game {
namespace {

// Counting down from 81 gives a complete board whose first and last numbers are known. A test that
// changes gridSize and wants to read the text back must replace the board too, since its length
// has to be the square of the size.
BackupRecord nineByNine() {
  BackupRecord r;
  r.puzzleName = "FLOWER.GR4";
  r.date = "1994-03-07";
  r.gridSize = 9;
  r.level = 2;
  r.moveCount = 15;
  r.targetCount = 57;
  for (int k = 81; k >= 1; --k) r.board.push_back(int16_t(k));
  return r;
}

TEST(BackupText, WritesFourLinesExactly) {
  BackupRecord r = nineByNine();
  std::string t = writeBackupText(r);
  std::string head = "FLOWER.GR4\r\n1994-03-07\r\n 9  2  15  57 \r\n";
  ASSERT_EQ(t.substr(0, head.size()), head);
  std::string board = t.substr(head.size());
  EXPECT_EQ(board.substr(0, 8), " 81  80 ");
  EXPECT_EQ(board.substr(board.size() - 3), " 1 ");  // no line end after the board
}

TEST(BackupText, NegativeAndZeroNumberItems) {
  BackupRecord r = nineByNine();
  r.moveCount = 0;
  // The minus sign takes the place of the leading space, so one space separates 0 and -3. The
  // writer does not judge the value; the parser refuses a negative target with kCountOutOfRange.
  r.targetCount = -3;
  EXPECT_NE(writeBackupText(r).find(" 9  2  0 -3 \r\n"), std::string::npos);
}

TEST(BackupText, LargestBoardHas576ItemsAndReadsBack) {
  BackupRecord r = nineByNine();
  r.gridSize = 24;
  r.board.clear();
  // Rotates the numbers 1 to 576: the board starts at 101, reaches 576 at k = 475, goes on with 1
  // and ends at 100. It stays a valid board but is not in solved order.
  for (int k = 0; k < 576; ++k) r.board.push_back(int16_t((k + 100) % 576 + 1));
  std::string t = writeBackupText(r);
  // No line end follows the board, so the last one in the text is the one before it.
  size_t lastLine = t.rfind("\r\n") + 2;
  std::string board = t.substr(lastLine);
  EXPECT_EQ(std::count(board.begin(), board.end(), ' '), 2 * 576);
  BackupParse p = parseBackupText(t);
  // Ends the test on an error, because the record is then absent and must not be dereferenced.
  ASSERT_EQ(p.error, BackupError::kNone) << describe(p.error);
  EXPECT_EQ(*p.record, r);
}

TEST(BackupText, ReaderDoesNotDependOnLineStructure) {
  // Here the size and level have lines of their own and the board follows the target on one line,
  // with single spaces. Only the order of the values counts: size 3, level 1, 0 moves, target 3,
  // panels 1 to 9.
  BackupParse p = parseBackupText("TRAINING.GRT\r\n2000-01-01\r\n3\r\n1\r\n0 3 1 2 3 4 5 6 7 8 9\r\n");
  ASSERT_EQ(p.error, BackupError::kNone) << describe(p.error);
  EXPECT_EQ(p.record->gridSize, 3);
  EXPECT_EQ(p.record->targetCount, 3);
  EXPECT_EQ(p.record->board.back(), 9);
}

TEST(BackupText, DamagedFilesAreRefusedWithTheirReason) {
  const std::string good = "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ";
  ASSERT_EQ(parseBackupText(good).error, BackupError::kNone);
  // The largest counts the game shows are still a sound backup.
  ASSERT_EQ(parseBackupText("A.GR4\r\n2001-02-03\r\n 2  1  99999999  99999999 \r\n 2  1  4  3 ").error,
            BackupError::kNone);
  struct Case {
    const char* what;
    std::string text;
    BackupError error;
  };
  // A word is not taken for 0: "one" as the level gives kTooFewValues and not kBadLevel. The limit
  // of both counts lies between 99999999, accepted above, and 100000000.
  const Case cases[] = {
      {"empty", "", BackupError::kTooFewValues},
      {"name only", "A.GR4\r\n", BackupError::kTooFewValues},
      {"no board", "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n", BackupError::kTooFewValues},
      {"board cut short", "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4 ", BackupError::kTooFewValues},
      {"a word for a number", "A.GR4\r\n2001-02-03\r\n 2  one  0  2 \r\n 2  1  4  3 ", BackupError::kTooFewValues},
      {"N 7", "A.GR4\r\n2001-02-03\r\n 7  1  0  2 \r\n", BackupError::kBadGridSize},
      {"N 0", "A.GR4\r\n2001-02-03\r\n 0  1  0  2 \r\n", BackupError::kBadGridSize},
      {"N 25", "A.GR4\r\n2001-02-03\r\n 25  1  0  2 \r\n", BackupError::kBadGridSize},
      {"level 0", "A.GR4\r\n2001-02-03\r\n 2  0  0  2 \r\n 2  1  4  3 ", BackupError::kBadLevel},
      {"level 6", "A.GR4\r\n2001-02-03\r\n 2  6  0  2 \r\n 2  1  4  3 ", BackupError::kBadLevel},
      {"negative moves", "A.GR4\r\n2001-02-03\r\n 2  1 -1  2 \r\n 2  1  4  3 ", BackupError::kCountOutOfRange},
      {"negative target", "A.GR4\r\n2001-02-03\r\n 2  1  0 -2 \r\n 2  1  4  3 ", BackupError::kCountOutOfRange},
      {"moves past eight digits", "A.GR4\r\n2001-02-03\r\n 2  1  123456789  2 \r\n 2  1  4  3 ",
       BackupError::kCountOutOfRange},
      {"target past eight digits", "A.GR4\r\n2001-02-03\r\n 2  1  0  100000000 \r\n 2  1  4  3 ",
       BackupError::kCountOutOfRange},
      {"panel twice", "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  2  3 ", BackupError::kBadBoard},
      {"panel 0", "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  0  3 ", BackupError::kBadBoard},
      {"panel above N*N", "A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  5  3 ", BackupError::kBadBoard},
      {"name with a path", "..\\A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ", BackupError::kBadPuzzleName},
      {"name with a slash", "x/A.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ", BackupError::kBadPuzzleName},
      {"name too long", "ABCDEFGHI.GR4\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ", BackupError::kBadPuzzleName},
      {"empty name", "\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ", BackupError::kBadPuzzleName},
      {"device name", "CON\r\n2001-02-03\r\n 2  1  0  2 \r\n 2  1  4  3 ", BackupError::kBadPuzzleName},
  };
  for (const Case& c : cases) {
    BackupParse p = parseBackupText(c.text);
    EXPECT_EQ(p.error, c.error) << c.what << ": " << describe(p.error);
    // A caller may test the record instead of the error, so a refusal must not hand out a
    // half-filled one.
    EXPECT_FALSE(p.record) << c.what;
    EXPECT_STRNE(describe(p.error), "") << c.what;
  }
}

TEST(BackupText, EveryDivisionCountIsAcceptedAndNoOther) {
  // The loop runs past both ends of the list and through its gaps, so -1, 0, 7, 11 and 25 must be
  // refused.
  const std::vector<int> sizes = {2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24};
  for (int n = -1; n <= 30; ++n)
    EXPECT_EQ(isGridSize(n), std::find(sizes.begin(), sizes.end(), n) != sizes.end()) << n;
}

}  // namespace
}  // namespace tx::game

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tx::game {

// A game backup ("BACKUP.XXX") or the training board ("TRAINING.BKT"): four text lines
// in CR LF, the last without a line end: the puzzle name; the date (YYYY-MM-DD); N,
// level, move count and target count as number items; the N*N board values as number
// items, row 1 first, each row from column 1.
struct BackupRecord {
  std::string puzzleName;  // Shift-JIS, e.g. "FLOWER.GR4"
  std::string date;
  int gridSize = 0;  // N
  int level = 0;
  int32_t moveCount = 0;
  int32_t targetCount = 0;
  // board[(row - 1) * N + (column - 1)]: the panel lying in that cell, 1..N*N.
  std::vector<int16_t> board;
  bool operator==(const BackupRecord&) const = default;
};

bool isGridSize(int n);  // 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20 or 24

// The one layout of a backup, item by item into `out`, which has text(bytes), number(value)
// and lineEnd(): the codec writes it as bytes, the game through its file services.
template <class ItemOut>
void writeBackupItems(const BackupRecord& r, ItemOut& out) {
  out.text(r.puzzleName);
  out.lineEnd();
  out.text(r.date);
  out.lineEnd();
  for (int32_t v : {int32_t(r.gridSize), int32_t(r.level), r.moveCount, r.targetCount}) out.number(v);
  out.lineEnd();
  for (int16_t v : r.board) out.number(v);
}
std::string writeBackupText(const BackupRecord& record);

// Why a backup text was refused.
// The counts the game keeps and shows: eight digits.
inline constexpr int32_t kLargestCount = 99999999;

enum class BackupError {
  kNone,
  kTooFewValues,   // ends before the last board value, or a value is not a number
  kBadPuzzleName,  // not a DOS 8.3 name of the current directory
  kBadGridSize,
  kBadLevel,
  kCountOutOfRange,  // a move or target count below 0 or above 99,999,999
  kBadBoard,  // not each panel 1..N*N exactly once
};
const char* describe(BackupError error);

// Whether a record is a sound game: a DOS name for the puzzle, a size and level the game
// offers, counts within range, a board holding each panel 1..N*N exactly once. The head
// check leaves the board out, so a reader knows N before it reads the board.
BackupError checkBackupHead(const BackupRecord& record);
BackupError checkBackupRecord(const BackupRecord& record);

struct BackupParse {
  std::optional<BackupRecord> record;  // set when error is kNone
  BackupError error = BackupError::kNone;
};
BackupParse parseBackupText(std::string_view bytes);

}  // namespace tx::game

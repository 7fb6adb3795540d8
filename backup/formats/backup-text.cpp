/*
 * Turns a BackupRecord into backup text and back, and decides which records make a playable game.
 * The parser checks the head as soon as it is read, because N tells how many board values follow,
 * and checks the whole record at the end. checkBackupRecord also judges what the game reads
 * through its own file services, so both readers accept the same games.
 */
#include "backup/formats/backup-text.h"

#include <algorithm>

#include "platform/formats/dos-name.h"
#include "platform/formats/text-items.h"

namespace tx::game {

// A list and not a range: 7 is refused although 6 and 8 are allowed. The largest, 24, gives 576
// panels, which fit the int16_t of the board.
bool isGridSize(int n) {
  static constexpr int kSizes[] = {2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24};
  return std::find(std::begin(kSizes), std::end(kSizes), n) != std::end(kSizes);
}

// Writes the record as it stands; checking it is left to the caller.
std::string writeBackupText(const BackupRecord& r) {
  ItemWriter out;
  writeBackupItems(r, out);
  return out.bytes();
}

// With no default case, compilers can warn when a new BackupError has no text here. The last
// return serves values outside the enumeration.
const char* describe(BackupError error) {
  switch (error) {
    case BackupError::kNone: return "no error";
    case BackupError::kTooFewValues: return "the backup file ends early or holds a value that is not a number";
    case BackupError::kBadPuzzleName: return "the backup file does not name a puzzle file of this directory";
    case BackupError::kBadGridSize: return "the backup file's division count is not one the game offers";
    case BackupError::kBadLevel: return "the backup file's level is not 1 to 5";
    case BackupError::kCountOutOfRange: return "the backup file's move or target count is outside 0 to 99,999,999";
    case BackupError::kBadBoard: return "the backup file's board does not hold every panel exactly once";
  }
  return "unknown error";
}

// The order decides which reason is given when several values are wrong: name, size, level, then
// counts.
BackupError checkBackupHead(const BackupRecord& r) {
  if (!isValidDosName(r.puzzleName)) return BackupError::kBadPuzzleName;
  if (!isGridSize(r.gridSize)) return BackupError::kBadGridSize;
  if (r.level < 1 || r.level > 5) return BackupError::kBadLevel;
  const auto countOk = [](int32_t v) { return v >= 0 && v <= kLargestCount; };
  if (!countOk(r.moveCount) || !countOk(r.targetCount)) return BackupError::kCountOutOfRange;
  return BackupError::kNone;
}

BackupError checkBackupRecord(const BackupRecord& r) {
  // Comes first so that N is a known size before it is squared and used as a length.
  if (BackupError e = checkBackupHead(r); e != BackupError::kNone) return e;
  const int cells = r.gridSize * r.gridSize;
  if (r.board.size() != size_t(cells)) return BackupError::kTooFewValues;
  // Indexed by panel number, slot 0 unused. For N = 2, the board 1, 2, 2, 4 fails at the second 2.
  // As the count already equals N*N, a board without repeats or strays must hold every panel.
  std::vector<bool> seen(size_t(cells) + 1, false);
  for (int16_t v : r.board) {
    if (v < 1 || v > cells || seen[size_t(v)]) return BackupError::kBadBoard;
    seen[size_t(v)] = true;
  }
  return BackupError::kNone;
}

BackupParse parseBackupText(std::string_view bytes) {
  auto fail = [](BackupError e) { return BackupParse{std::nullopt, e}; };
  ItemReader in(bytes);
  BackupRecord r;
  auto name = in.textItem();
  auto date = in.textItem();
  if (!name || !date) return fail(BackupError::kTooFewValues);
  r.puzzleName = *name;
  r.date = *date;
  int32_t head[4];
  for (int32_t& v : head) {
    NumberItem item = in.numberItem();
    if (item.status != NumberItem::kOk) return fail(BackupError::kTooFewValues);
    v = item.value;
  }
  r.gridSize = head[0];
  r.level = head[1];
  r.moveCount = head[2];
  r.targetCount = head[3];
  if (BackupError e = checkBackupHead(r); e != BackupError::kNone) return fail(e);
  const int cells = r.gridSize * r.gridSize;
  r.board.reserve(size_t(cells));
  for (int k = 0; k < cells; ++k) {
    NumberItem item = in.numberItem();
    if (item.status != NumberItem::kOk) return fail(BackupError::kTooFewValues);
    // Clamped so that narrowing cannot turn a value outside the range into a valid panel: 65537
    // becomes 32767, not 1.
    r.board.push_back(int16_t(std::clamp<int32_t>(item.value, INT16_MIN, INT16_MAX)));
  }
  if (BackupError e = checkBackupRecord(r); e != BackupError::kNone) return fail(e);
  return {std::move(r), BackupError::kNone};
}

}  // namespace tx::game

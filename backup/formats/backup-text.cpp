#include "backup/formats/backup-text.h"

#include <algorithm>

#include "platform/formats/dos-name.h"
#include "platform/formats/text-items.h"

namespace tx::game {

bool isGridSize(int n) {
  static constexpr int kSizes[] = {2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24};
  return std::find(std::begin(kSizes), std::end(kSizes), n) != std::end(kSizes);
}

std::string writeBackupText(const BackupRecord& r) {
  ItemWriter out;
  writeBackupItems(r, out);
  return out.bytes();
}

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
  if (!isValidDosName(r.puzzleName)) return fail(BackupError::kBadPuzzleName);
  if (!isGridSize(head[0])) return fail(BackupError::kBadGridSize);
  if (head[1] < 1 || head[1] > 5) return fail(BackupError::kBadLevel);
  const auto countOk = [](int32_t v) { return v >= 0 && v <= kLargestCount; };
  if (!countOk(head[2]) || !countOk(head[3])) return fail(BackupError::kCountOutOfRange);
  r.gridSize = head[0];
  r.level = head[1];
  r.moveCount = head[2];
  r.targetCount = head[3];
  const int cells = r.gridSize * r.gridSize;
  std::vector<bool> seen(size_t(cells) + 1, false);
  bool permutation = true;
  r.board.reserve(size_t(cells));
  for (int k = 0; k < cells; ++k) {
    NumberItem item = in.numberItem();
    if (item.status != NumberItem::kOk) return fail(BackupError::kTooFewValues);
    if (item.value < 1 || item.value > cells || seen[size_t(item.value)])
      permutation = false;
    else
      seen[size_t(item.value)] = true;
    r.board.push_back(int16_t(std::clamp<int32_t>(item.value, INT16_MIN, INT16_MAX)));
  }
  if (!permutation) return fail(BackupError::kBadBoard);
  return {std::move(r), BackupError::kNone};
}

}  // namespace tx::game

// The game backup and the training board: the text codec, and the game's reader.
#include <algorithm>
#include <string>

#include "backup/backup-file.h"
#include "backup/formats/backup-text.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "platform/formats/dos-name.h"
#include "tools/default-content.h"

namespace tx::fuzz {

namespace {

// What every accepted record must be: a game the board model can hold.
void checkRecord(const game::BackupRecord& r, const std::string& where) {
  // The size is checked before it is squared below, so the cell count comes from a size the game
  // has.
  require(game::isGridSize(r.gridSize), where + ": size not one the game has");
  require(r.level >= 1 && r.level <= 5, where + ": level outside 1..5");
  require(r.moveCount >= 0 && r.targetCount >= 0, where + ": a count below zero");
  require(game::isValidDosName(r.puzzleName), where + ": puzzle name not a DOS name");
  const size_t cells = size_t(r.gridSize) * size_t(r.gridSize);
  // Must precede the loop below, which indexes as many values as there are cells.
  require(r.board.size() == cells, where + ": board not N*N values");
  std::vector<int16_t> sorted = r.board;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, a permutation reads 1, 2, 3 and so on, so a duplicate or a gap shows at once:
  // 1, 2, 2, 4 fails at the third place.
  for (size_t i = 0; i < cells; ++i) require(sorted[i] == int16_t(i + 1), where + ": board not a permutation of 1..N*N");
}

}  // namespace

// Feeds the same bytes to the text codec and to the game's file reader, then holds the two results
// against each other.
void runBackupFile(std::span<const uint8_t> input) {
  const std::string text = asText(input);
  const game::BackupParse parsed = game::parseBackupText(text);
  require(parsed.record.has_value() == (parsed.error == game::BackupError::kNone), "parse: record and error disagree");
  require(game::describe(parsed.error) != nullptr, "parse: error without a description");
  if (parsed.record) {
    checkRecord(*parsed.record, "parse");
    // Records are compared, not text, so an accepted input need not be spelled the way the writer
    // spells it.
    const auto again = game::parseBackupText(game::writeBackupText(*parsed.record));
    require(again.record && *again.record == *parsed.record, "round trip: written record reads back different");
  }

  GameRig rig;
  rig.writeFile("BACKUP.XXX", input);
  runsToEnd([&] {
    const game::BackupRead read = game::ReadBackupRecord(rig.g, "BACKUP.XXX");
    // The game reads items through the runtime's text files, with the codec's grammar:
    // it loads exactly the backups the codec takes, as the same game.
    if (read.ok()) checkRecord(read.record, "read");
    // Agreement is required only up to the text file limit; longer input may be judged differently
    // by the two readers.
    if (input.size() <= platform::Platform::kTextFileLimit) {
      require(read.ok() == parsed.record.has_value(), "read: the game and the codec disagree on a backup");
      if (read.ok()) require(read.record == *parsed.record, "read: the game reads another game than the codec");
    }
    // A copy taken before loading, so that a refused file can be shown to have left grid size and
    // move count alone.
    const game::GameState before = rig.g.gs;
    const bool applied = game::ReadBackupFile(rig.g, "BACKUP.XXX");
    require(applied == read.ok(), "read: applied a refused file");
    if (!applied) {
      require(rig.g.gs.GridSize == before.GridSize && rig.g.gs.MoveCount == before.MoveCount,
              "read: a refused file changed the game");
      return;
    }
    const int n = rig.g.gs.GridSize;
    require(n == read.record.gridSize, "read: size not applied");
    std::vector<int16_t> cells;
    // Board takes one-based column, then row, while the record runs row by row: for size 2 the
    // order is (1,1), (2,1), (1,2), (2,2).
    for (int row = 1; row <= n; ++row)
      for (int col = 1; col <= n; ++col) cells.push_back(rig.g.Board(col, row));
    require(cells == read.record.board, "read: board applied differently");
  });
}

std::vector<Bytes> seedsBackupFile() {
  std::vector<Bytes> out;
  out.push_back(asBytes(game::writeBackupText(tools::trainingBoard())));
  for (int n : {2, 9, 24}) {
    game::BackupRecord r;
    r.puzzleName = "FLOWER.GR4";
    r.date = "2026-01-02";
    r.gridSize = n;
    r.level = 5;
    r.moveCount = 99'999'999;
    r.targetCount = n * 5;
    // Fills the board in descending order, a valid permutation: size 2 gives 4, 3, 2, 1.
    for (int i = n * n; i >= 1; --i) r.board.push_back(int16_t(i));
    out.push_back(asBytes(game::writeBackupText(r)));
  }
  return out;
}

}  // namespace tx::fuzz

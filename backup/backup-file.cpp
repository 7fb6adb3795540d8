/*
 * Moves a game between the live GameState and its backup file. Saving gathers the state into a
 * BackupRecord and writes it item by item; loading fills a separate record, has checkBackupRecord
 * judge it, and only then copies it into the game. During a read an ErrorCatcher holds the file
 * errors, so a bad file comes back as a BackupRead with its reason.
 */
#include "backup/backup-file.h"

#include "platform/errors.h"
#include "platform/formats/dos-name.h"
#include "ui/safe-write.h"
#include "ui/error-traps.h"
#include "shell/state/game.h"

namespace tx::game {

BackupRecord CurrentBackupRecord(const Game& g, std::string_view date) {
  const GameState& gs = g.gs;
  BackupRecord r;
  r.puzzleName = gs.PuzzleName;
  r.date = std::string(date);
  r.gridSize = gs.GridSize;
  r.level = gs.Level;
  r.moveCount = gs.MoveCount;
  r.targetCount = gs.TargetCount;
  // Rows outside, columns inside: the order in which ApplyBackupRecord reads the values back. With
  // N = 3, column 2 of row 3 lands at index 7.
  for (int row = 1; row <= gs.GridSize; ++row)
    for (int column = 1; column <= gs.GridSize; ++column) r.board.push_back(g.Board(column, row));
  return r;
}

void WriteBackupFile(Game& g, std::string_view name) {
  platform::Platform& p = g.p;
  // Item by item through the file services, as the game writes every text file.
  struct PlatformOut {
    platform::Platform& p;
    void text(std::string_view t) { p.WriteText(t); }
    void number(int32_t v) { p.WriteNumber(v); }
    void lineEnd() { p.WriteLineEnd(); }
  } out{p};
  p.OpenTextOut(name);
  writeBackupItems(CurrentBackupRecord(g, p.TodayText()), out);
  p.CloseAll();
}

bool IsContentError(int error) {
  using namespace platform::err;
  return error == kInputPastEnd || error == kOverflow || error == kTypeMismatch || error == kBadFileMode;
}

BackupRead ReadBackupRecord(Game& g, std::string_view name) {
  platform::Platform& p = g.p;
  BackupRead out;
  BackupRecord& r = out.record;
  {
    // A cut or garbled file must not end the program: its first error stops the reading.
    ErrorCatcher catcher(g);
    p.OpenTextIn(name);
    r.puzzleName = p.ReadTextItem();
    r.date = p.ReadTextItem();
    // Numbers left unread after an error stay 0, so the record holds defined values even then.
    int32_t head[4] = {};
    for (int32_t& v : head) {
      if (catcher.failed()) break;
      v = p.ReadNumberItem();
    }
    r.gridSize = head[0];
    r.level = head[1];
    r.moveCount = head[2];
    r.targetCount = head[3];
    // N is checked before it sets the length of the loop: a garbled size reads no board, and the
    // largest, 24, reads 576 values.
    if (!catcher.failed() && isGridSize(r.gridSize)) {
      for (int k = 0; k < r.gridSize * r.gridSize && !catcher.failed(); ++k) {
        const int32_t v = p.ReadNumberItem();
        // A plain cast would wrap 65537 to 1, a believable panel; held at 32767 it is refused as
        // kBadBoard.
        r.board.push_back(int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v));
      }
    }
    p.CloseAll();
    if (catcher.failed()) {
      out.error = BackupError::kTooFewValues;
      if (!IsContentError(catcher.error())) out.readError = catcher.error();
      return out;
    }
  }
  // The backup codec holds the one definition of a sound backup.
  out.error = checkBackupRecord(r);
  return out;
}

// Needs a record that passed checkBackupRecord: the size is narrowed and the board indexed here
// without a test.
void ApplyBackupRecord(Game& g, const BackupRecord& r) {
  GameState& gs = g.gs;
  gs.PuzzleName = r.puzzleName;
  gs.GameDate = r.date;
  gs.GridSize = int16_t(r.gridSize);
  gs.Level = int16_t(r.level);
  gs.MoveCount = r.moveCount;
  gs.TargetCount = r.targetCount;
  const int n = r.gridSize;
  for (int row = 1; row <= n; ++row)
    for (int column = 1; column <= n; ++column)
      g.Board(column, row) = r.board[size_t((row - 1) * n + (column - 1))];
}

bool ReadBackupFile(Game& g, std::string_view name) {
  const BackupRead read = ReadBackupRecord(g, name);
  if (!read.ok()) return false;
  ApplyBackupRecord(g, read.record);
  return true;
}

int SaveBackupSafely(Game& g) {
  // The lambda must write to the name it is handed, not to kBackupFile, or the old backup would be
  // overwritten in place.
  return WriteReplacing(g, kBackupFile, [&](std::string_view file) { WriteBackupFile(g, file); });
}

}  // namespace tx::game

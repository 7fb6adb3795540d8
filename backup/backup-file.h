#pragma once
#include <string_view>

#include "backup/formats/backup-text.h"

namespace tx::game {

struct Game;

inline constexpr std::string_view kBackupFile = "BACKUP.XXX";
inline constexpr std::string_view kTrainingBoardFile = "TRAINING.BKT";
inline constexpr std::string_view kTrainingPictureFile = "TRAINING.GRT";

// The current game as a backup record, with `date` as its date.
BackupRecord CurrentBackupRecord(const Game& g, std::string_view date);

// Writes the current game into `name` (created or truncated) with today's date: the
// puzzle name, the date, N, level, move count and target count, then the board row by
// row. Errors of the file services go to the error handling in force.
void WriteBackupFile(Game& g, std::string_view name);

// Reads a backup file and checks it, changing nothing. A file that cannot be read, or
// whose values do not make a game (too few values, a size or level the game does not
// have, counts outside 0..99,999,999, a board that is not each panel once, a puzzle name that is
// not a DOS file name of this directory), is refused with the reason.
struct BackupRead {
  BackupRecord record;
  BackupError error = BackupError::kNone;
  // A file that could not be read at all (unreadable, gone, a failing disk): the error
  // number, with error kTooFewValues. 0 for a file that was read, however damaged.
  int readError = 0;
  bool ok() const { return error == BackupError::kNone; }
};
// Whether an error of the file services while reading a text file means its bytes are
// wrong (cut short, a value that is no number, too large to be one of the game's), not
// that the file could not be read.
bool IsContentError(int error);
BackupRead ReadBackupRecord(Game& g, std::string_view name);

// Puts a record into the game: PuzzleName, GameDate, GridSize, Level, MoveCount,
// TargetCount and the cells 1..N of Board. Nothing is drawn.
void ApplyBackupRecord(Game& g, const BackupRecord& record);

// ReadBackupRecord, then ApplyBackupRecord when the file is sound; false (and nothing
// changed) when it is refused.
bool ReadBackupFile(Game& g, std::string_view name);

// Saves the current game as "BACKUP.XXX" so that neither a failure nor a kill ever costs
// the old backup: the new file replaces it only once complete, in one step
// (WriteReplacing); a read-only backup is refused. The error number of a failed save, 0
// when it is saved.
int SaveBackupSafely(Game& g);

}  // namespace tx::game

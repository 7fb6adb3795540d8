/*
 * Carries out the load, save and information commands of the backup menu, talking to the player
 * through message boxes. Loading and saving share one course: test what could prevent the command,
 * show what it will do, ask through Confirm, then act. Refusals and cancelled questions return a
 * CommandResult that sends the player back to the menu or on to another entry. A confirmed load
 * replaces the game state and ends in JumpToPlay instead of returning a result.
 */
#include "backup/commands/backup-commands.h"

#include "backup/backup-file.h"
#include "backup/commands/utilities.h"
#include "pictures/puzzle-file.h"
#include "ui/safe-write.h"
#include "puzzle/board.h"
#include "puzzle/game-start.h"
#include "ui/error-traps.h"
#include "ui/message-lines.h"
#include "ui/file-list.h"
#include "ui/menu-window.h"
#include "puzzle/status-panel.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/message-box.h"
#include "ui/texts.h"

namespace tx::game {


namespace {

// Shared by the boxes here; ShowBackupInfo also derives from it how many bytes of text fit on a
// line.
constexpr int kBoxWidth = 42;
constexpr int kConfirmColumn = 21;
constexpr int kOk = 1;
// The size list opens on " ６ × ６ " after a load, whatever the loaded size.
constexpr int16_t kSizeChoiceAfterLoad = 5;

void ShowOneLine(Game& g, const std::string& text) { ShowMessageBox(g, 3, kBoxWidth, {{1, 0, text, 0, 7}}); }

// The read error is tested first because it arrives together with kTooFewValues; tested later, a
// failing disk would be reported as a damaged file. A wrong size, level, count or board all end in
// the general damage message.
void ShowRefusedBackup(Game& g, BackupError error, int readError = 0) {
  if (readError != 0) {
    ShowMessageBox(g, 5, kBoxWidth, {{1, 0, GameText(g, Text::kBackupUnreadable) + NumberText(readError), 0, 7},
                                     {3, 0, std::string(kBackupFile), 0, 7}});
  } else if (error == BackupError::kBadPuzzleName) {
    ShowMessageBox(g, 5, kBoxWidth, {{1, 0, GameText(g, Text::kBadRecordedName), 0, 7},
                                     {3, 0, std::string(kBackupFile), 0, 7}});
  } else {
    ShowMessageBox(g, 5, kBoxWidth,
                   {{1, 0, GameText(g, Text::kBackupDamaged), 0, 7}, {3, 0, std::string(kBackupFile), 0, 7}});
  }
}

}  // namespace

void ShowSaveFailure(Game& g, bool exiting) {
  // Asked so that a drive that cannot be read is told of, not left to end the program.
  const bool oldKept = FileIsListed(g, kBackupFile);
  // The box keeps its height of 6 in all cases; a line that does not apply is passed as an empty
  // string.
  ShowMessageBox(g, 6, kBoxWidth,
                 {{1, 0, GameText(g, Text::kBackupNotSaved), 0, 3},
                  {3, 0, oldKept ? GameText(g, Text::kOldBackupKept) : std::string(), 0, 7},
                  {4, 0, exiting ? GameText(g, Text::kGameNotEnded) : std::string(), 0, 7}});
}

// OK goes on; CANCEL and an escape stay in the backup menu; a move to another menu-bar
// entry goes there.
struct Confirmation {
  bool go = false;
  // Read by the callers only when go is false.
  CommandResult otherwise = CommandResult::Reopen();
};
// A negative answer carries the number of the menu-bar entry: -3 becomes OpenEntry(3). Of the
// others only 1 sets go; 0 and 2 both reopen the menu.
Confirmation Confirm(Game& g) {
  const int16_t r = ChooseFromList(g, g.menus.ConfirmList, kConfirmColumn, kOk);
  if (r < 0) return {false, CommandResult::OpenEntry(-r)};
  return {r == kOk, CommandResult::Reopen()};
}

std::string SizeLevelLine(const Game& g, int n, int level, bool spaced) {
  return GameText(g, Text::kSizeLabel) + NumberText(n) + " x" + NumberText(n) + (spaced ? "  " : "") +
         GameText(g, Text::kLevelLabel) +
         NumberText(level);
}

// Each refusal returns before anything in GameState is written, so a running game survives a
// missing, damaged or cancelled load.
CommandResult LoadBackup(Game& g) {
  GameState& gs = g.gs;
  int diskError = 0;
  // The disk error comes back apart from the answer, so that an unreadable drive is not mistaken
  // for a missing backup.
  const bool present = FileExistsOnDisk(g, kBackupFile, diskError);
  if (diskError != 0) {
    ShowDiskError(g, diskError);
    return CommandResult::Reopen();
  }
  if (!present) {
    ShowOneLine(g, GameText(g, Text::kNoBackupFile));
    return CommandResult::Reopen();
  }
  CloseBox(g);
  // The whole file is read and checked before anything is shown or changed.
  const BackupRead read = ReadBackupRecord(g, kBackupFile);
  if (!read.ok()) {
    ShowRefusedBackup(g, read.error, read.readError);
    return CommandResult::Reopen();
  }
  const BackupRecord& r = read.record;
  // The picture is checked before the question is asked, because BuildBoardScreen is given this
  // name only after the old game has been replaced.
  const PuzzleFileState picture = CheckPuzzleFile(g, r.puzzleName);
  if (picture == PuzzleFileState::kMissing) {
    ShowOneLine(g, GameText(g, Text::kNoPuzzleData));
    return CommandResult::Reopen();
  }
  if (picture != PuzzleFileState::kOk) {
    ShowPuzzleFileProblem(g, r.puzzleName, picture);
    return CommandResult::Reopen();
  }
  ShowMessageBox(g, 8, kBoxWidth,
                 {{1, 0, GameText(g, Text::kLoadingBackup), 0, 3},
                  {3, 6, GameText(g, Text::kFileNameLabel) + r.puzzleName, 0, 7},
                  {4, 6, GameText(g, Text::kDateLabel) + r.date, 0, 7},
                  {5, 6, SizeLevelLine(g, r.gridSize, r.level, true), 0, 7}});
  const Confirmation c = Confirm(g);
  if (!c.go) return c.otherwise;

  // From here on the old game is given up. GameRunning is cleared before the panel is drawn and
  // the new values go in, and SaveBackup refuses to save while it is 0.
  gs.GameRunning = 0;
  DrawStatusPanel(g);
  ApplyBackupRecord(g, r);
  gs.SizeChoice = kSizeChoiceAfterLoad;
  // Must follow ApplyBackupRecord, which sets the GridSize used here, and come before the board is
  // built.
  SetGridGeometry(gs, gs.GridSize);
  CloseBox(g);
  BuildBoardScreen(g, gs.PuzzleName);
  gs.BoxColour = 7;
  JumpToPlay(g);
}

CommandResult SaveBackup(Game& g) {
  GameState& gs = g.gs;
  if (!gs.GameRunning) {
    ShowOneLine(g, GameText(g, Text::kNoGameStarted));
    return CommandResult::Reopen();
  }
  // Only chooses the last line of the box; the save itself takes the same path for a new and an
  // existing backup.
  const bool replacing = FileIsListed(g, kBackupFile);
  ShowMessageBox(g, 8, kBoxWidth,
                 {{1, 0, GameText(g, Text::kSavingBackup), 0, 3},
                  {3, 6, GameText(g, Text::kFileNameLabel) + gs.PuzzleName, 0, 7},
                  {4, 6, GameText(g, Text::kDateLabel) + g.p.TodayText(), 0, 7},
                  {5, 6, SizeLevelLine(g, gs.GridSize, gs.Level, true), 0, 7},
                  {7, 6, replacing ? GameText(g, Text::kOverwritingBackup) : GameText(g, Text::kNewBackup), 0, 7}});
  const Confirmation c = Confirm(g);
  if (!c.go) return c.otherwise;
  // A success shows no box of its own; the menu simply reopens, as it does after the failure box.
  if (SaveBackupSafely(g) != 0) ShowSaveFailure(g, false);
  return CommandResult::Reopen();
}

// Shows the head of the backup without judging it: a size or board that LoadBackup would refuse
// does not prevent the display. A missing file brings no message, only the menu again.
CommandResult ShowBackupInfo(Game& g) {
  platform::Platform& p = g.p;
  int diskError = 0;
  const bool present = FileExistsOnDisk(g, kBackupFile, diskError);
  if (diskError != 0) {
    ShowDiskError(g, diskError);
    return CommandResult::Reopen();
  }
  if (!present) return CommandResult::Reopen();
  platform::Bytes name, date;
  int32_t n = 0, level = 0;
  bool readable = false;
  int readError = 0;
  {
    // Only the first four values are read; a file cut before them is reported, never
    // left to end the program.
    ErrorCatcher catcher(g);
    p.OpenTextIn(kBackupFile);
    name = p.ReadTextItem();
    // Each further read is skipped once one has failed, so the values after a cut keep their empty
    // or zero start.
    if (!catcher.failed()) date = p.ReadTextItem();
    if (!catcher.failed()) n = p.ReadNumberItem();
    if (!catcher.failed()) level = p.ReadNumberItem();
    p.CloseAll();
    readable = !catcher.failed();
    // The result is taken out of the catcher while it still exists; the box is shown after its
    // scope has closed.
    if (!readable && !IsContentError(catcher.error())) readError = catcher.error();
  }
  if (!readable) {
    ShowRefusedBackup(g, BackupError::kTooFewValues, readError);
    return CommandResult::Reopen();
  }
  // The values are shown as they stand, but never past the box's frame.
  const std::string nameLabel = GameText(g, Text::kFileNameLabel);
  // 42 - 4 leaves 38 bytes for label and text together. A 12-byte label would leave 26 for the
  // name. The subtraction is unsigned, so the label must not be longer than the room.
  const size_t room = kBoxWidth - 4;  // from column offset 2 to the frame
  ShowMessageBox(g, 7, kBoxWidth,
                 {{1, 0, GameText(g, Text::kLastBackup), 0, 3},
                  {3, 2, nameLabel + CutIntroLine(name, room - nameLabel.size()), 0, 7},
                  {4, 2, GameText(g, Text::kDateLabel) + CutIntroLine(date, room - 7), 0, 7},
                  {5, 2, SizeLevelLine(g, n, level, false), 0, 7}});
  return CommandResult::Reopen();
}

}  // namespace tx::game

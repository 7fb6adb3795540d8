/*
 * Runs the three commands that put a board into play: a new puzzle, the training puzzle and a
 * restart of the current one. Each asks the player first, and returns a CommandResult if the
 * player backs out or a file is refused. Once the answers and files are accepted, it changes the
 * game state, draws the board and leaves through JumpToPlay, which throws, so no return follows
 * it. New and training games share BuildBoardScreen; the restart reuses the panels already cut.
 */
#include "puzzle/game-start.h"

#include "backup/backup-file.h"
#include "puzzle/board.h"
#include "puzzle/game-screen.h"
#include "ui/error-traps.h"
#include "ui/message-lines.h"
#include "ui/menu-window.h"
#include "puzzle/shuffle.h"
#include "puzzle/status-panel.h"
#include "shell/state/control.h"
#include "shell/state/game.h"
#include "ui/file-list.h"
#include "ui/message-box.h"
#include "ui/texts.h"

namespace tx::game {


namespace {

// Item numbers in ConfirmList; kOk is also passed as the item to highlight first.
constexpr int kOk = 1, kCancel = 2;

// Numbers the cells row by row from 1: on a 3 x 3 grid (3, 1) gets 3 and (1, 2) gets 4.
void RenumberSolvedBoard(Game& g) {
  const int n = g.gs.GridSize;
  int32_t counter = 1;
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) g.SolvedBoard(x, y) = int16_t(counter++);
}

// A dialogue's list result: kGo for an item, or what the command gives back.
struct Pick {
  int item = 0;
  bool escaped = false;
  int entry = 0;  // menu-bar entry the player moved to
};
// Splits the signed result of ChooseFromList: 4 is item 4, 0 is an escape, and -3 is a move to
// menu-bar entry 3. Callers must rule out entry and escaped before they use item, which is 0 in
// both cases.
Pick Choose(Game& g, const std::vector<platform::Bytes>& list, int column, int highlight) {
  const int16_t r = ChooseFromList(g, list, column, highlight);
  if (r < 0) return {0, false, -r};
  if (r == 0) return {0, true, 0};
  return {r, false, 0};
}

}  // namespace

void ShowPuzzleFileProblem(Game& g, std::string_view name, PuzzleFileState state) {
  const std::string why = state == PuzzleFileState::kShort        ? GameText(g, Text::kPuzzleDamaged)
                          : state == PuzzleFileState::kUnreadable ? GameText(g, Text::kPuzzleUnreadable)
                                                                  : GameText(g, Text::kNoPuzzleData);
  ShowMessageBox(g, 5, 42, {{1, 0, why, 0, 7}, {3, 0, std::string(name), 0, 7}});
}

// The title takes element 0, so file items count from 1 and an item number indexes FileList
// directly. It is written after ListFiles has filled the list.
void FillPuzzleList(Game& g, int16_t& index, std::string_view current) {
  ListFiles(g, g.FileList, "*.GR4", index, current);
  g.FileList[0] = GameText(g, Text::kPuzzleListTitle);
}

// The order matters: the page is copied and the panels are cut while the whole picture still
// stands on the drawing page. DrawBoard comes last because it paints the panels over that picture
// in their Board order.
void BuildBoardScreen(Game& g, std::string_view picture) {
  LoadPuzzleFile(g, picture);
  DrawGrid(g);
  g.p.CopyPage();
  RenumberSolvedBoard(g);
  CapturePanels(g);
  DrawBoard(g);
}

// Walks through file, size, level and confirmation as steps of a small state machine. Escape goes
// back one step, or leaves the command from the file list; moving to another menu entry leaves
// from any step. Name, size and level stay in locals until the puzzle file has been checked.
CommandResult NewGame(Game& g) {
  GameState& gs = g.gs;
  CloseBox(g);
  std::string name = gs.PuzzleName;
  int size = gs.GridSize;
  int level = gs.Level;
  int16_t fileIndex = 1;
  enum Step { kFile, kSize, kLevel, kConfirm, kPrepare } step = kFile;
  while (step != kPrepare) {
    switch (step) {
      case kFile: {
        int listError = 0;
        {
          // Only the listing runs under the catcher. Its error is copied out before the block
          // ends, so the dialogues below run without it.
          ErrorCatcher catcher(g);
          FillPuzzleList(g, fileIndex, name);
          listError = catcher.error();
        }
        if (listError != 0) {
          // A drive that cannot be read is told of; the game in progress goes on.
          ShowDiskError(g, listError);
          return CommandResult::Reopen();
        }
        // Element 0 is the title, so an index of 0 is moved to the first file.
        if (fileIndex == 0) fileIndex = 1;
        const Pick pick = Choose(g, g.FileList, 3, fileIndex);
        if (pick.entry) return CommandResult::OpenEntry(pick.entry);
        if (pick.escaped) return CommandResult::Reopen();
        fileIndex = int16_t(pick.item);
        name = g.FileList[size_t(pick.item)];
        step = kSize;
        break;
      }
      case kSize: {
        const Pick pick = Choose(g, g.menus.SizeList, 5, gs.SizeChoice);
        if (pick.entry) return CommandResult::OpenEntry(pick.entry);
        if (pick.escaped) {
          step = kFile;
          break;
        }
        size = SizeOfChoice(pick.item);
        // Stored at once, unlike the other choices, so coming back from the level list highlights
        // the size just taken.
        gs.SizeChoice = int16_t(pick.item);
        step = kLevel;
        break;
      }
      case kLevel: {
        const Pick pick = Choose(g, g.menus.LevelList, 7, level);
        if (pick.entry) return CommandResult::OpenEntry(pick.entry);
        if (pick.escaped) {
          step = kSize;
          break;
        }
        level = pick.item;
        step = kConfirm;
        break;
      }
      case kConfirm: {
        const Pick pick = Choose(g, g.menus.ConfirmList, 9, kOk);
        if (pick.entry) return CommandResult::OpenEntry(pick.entry);
        if (pick.escaped) {
          step = kLevel;
          break;
        }
        if (pick.item == kCancel) return CommandResult::Reopen();
        step = kPrepare;
        break;
      }
      case kPrepare: break;
    }
  }

  // Refused before anything changes, so the game in progress goes on as it was.
  const PuzzleFileState state = CheckPuzzleFile(g, name);
  if (state != PuzzleFileState::kOk) {
    ShowPuzzleFileProblem(g, name, state);
    return CommandResult::Reopen();
  }
  // Level must be set before SetGridGeometry, which derives ShuffleSteps from it. The geometry in
  // turn must precede InitBoard, which numbers the board for the current GridSize, and Shuffle
  // starts from that numbering.
  gs.Level = int16_t(level);
  gs.PuzzleName = name;
  SetGridGeometry(gs, size);
  // Cleared before the panel is drawn, so its bottom row shows the version text instead of a play
  // mode.
  gs.GameRunning = 0;
  DrawStatusPanel(g);
  InitBoard(g);
  Shuffle(g);
  BuildBoardScreen(g, gs.PuzzleName);
  gs.MoveCount = 0;
  gs.GameDate = g.p.TodayText();
  gs.BoxColour = 7;
  JumpToPlay(g);
}

// Both files are looked for, then read or checked, before the running game is touched, so every
// refusal leaves its board as it was.
CommandResult TrainingGame(Game& g) {
  GameState& gs = g.gs;
  int diskError = 0;
  const bool pictureFile = FileExistsOnDisk(g, kTrainingPictureFile, diskError);
  // The board file is looked for only if the picture was found. A disk error from either lookup is
  // handled first, so it is not reported as missing training data.
  const bool boardFile = pictureFile && FileExistsOnDisk(g, kTrainingBoardFile, diskError);
  if (diskError != 0) {
    ShowDiskError(g, diskError);
    return CommandResult::Reopen();
  }
  if (!pictureFile || !boardFile) {
    ShowMessageBox(g, 6, 42,
                   {{1, 0, GameText(g, Text::kAttention), 0, 3},
                    {3, 0, GameText(g, Text::kNoTrainingData), 0, 7},
                    {4, 0, GameText(g, Text::kTrainingFilesNeeded), 0, 7}});
    return CommandResult::Reopen();
  }
  CloseBox(g);
  const Pick pick = Choose(g, g.menus.ConfirmList, 3, kOk);
  if (pick.entry) return CommandResult::OpenEntry(pick.entry);
  if (pick.escaped || pick.item == kCancel) return CommandResult::Reopen();

  const BackupRead board = ReadBackupRecord(g, kTrainingBoardFile);
  if (!board.ok()) {
    ShowMessageBox(g, 5, 42, {{1, 0, board.readError ? GameText(g, Text::kTrainingUnreadable) : GameText(g, Text::kTrainingDamaged), 0, 7},
                              {3, 0, std::string(kTrainingBoardFile), 0, 7}});
    return CommandResult::Reopen();
  }
  const PuzzleFileState picture = CheckPuzzleFile(g, kTrainingPictureFile);
  if (picture != PuzzleFileState::kOk) {
    ShowPuzzleFileProblem(g, kTrainingPictureFile, picture);
    return CommandResult::Reopen();
  }
  gs.GameRunning = 0;
  DrawStatusPanel(g);
  InitBoard(g);
  ApplyBackupRecord(g, board.record);
  // Uses GridSize as it stands after the record is applied, so the panel size and word count match
  // the board that BuildBoardScreen cuts and draws.
  SetGridGeometry(gs, gs.GridSize);
  CloseBox(g);
  BuildBoardScreen(g, kTrainingPictureFile);
  gs.MoveCount = 0;
  gs.GameDate = g.p.TodayText();
  gs.BoxColour = 7;
  JumpToPlay(g);
}

// Without a puzzle name there is nothing to restart, and the menu simply opens again.
CommandResult RedoGame(Game& g) {
  GameState& gs = g.gs;
  if (gs.PuzzleName.empty()) return CommandResult::Reopen();
  const Pick pick = Choose(g, g.menus.ConfirmList, 3, kOk);
  if (pick.entry) return CommandResult::OpenEntry(pick.entry);
  if (pick.escaped || pick.item == kCancel) return CommandResult::Reopen();
  gs.GameRunning = 0;
  DrawStatusPanel(g);
  const int n = gs.GridSize;
  // Puts back the starting arrangement. Grid size, level, target count and panel images stay the
  // same, so redrawing the board is enough.
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) g.Board(x, y) = g.StartBoard(x, y);
  CloseBox(g);
  DrawBoard(g);
  gs.MoveCount = 0;
  gs.GameDate = g.p.TodayText();
  JumpToPlay(g);
}

}  // namespace tx::game

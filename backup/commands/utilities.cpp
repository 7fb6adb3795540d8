#include "backup/commands/utilities.h"

#include "msdos/sjis-bytes.h"
#include "platform/sjis.h"
#include "puzzle/game-start.h"
#include "ui/error-traps.h"
#include "ui/message-lines.h"
#include "ui/file-list.h"
#include "ui/menu-window.h"
#include "puzzle/status-panel.h"
#include "shell/state/game.h"
#include "ui/message-box.h"
#include "ui/texts.h"

namespace tx::game {


namespace {

constexpr int kListColumn = 39, kConfirmColumn = 41;
constexpr int kOk = 1, kCancel = 2;

}  // namespace

std::string CutIntroLine(std::string_view line, size_t width) {
  std::string out;
  size_t i = 0;
  while (i < line.size() && i < width) {
    if (msdos::isSjisLead(uint8_t(line[i])) && i + 1 < line.size()) {
      if (i + 2 > width) {
        out += ' ';
        break;
      }
      out.append(line.substr(i, 2));
      i += 2;
    } else {
      // A control byte (a NUL, a tab, an escape) or a lead byte with nothing after it
      // would reach the screen as it stands: it shows as a space.
      const uint8_t c = uint8_t(line[i++]);
      out += (c < 0x20 || c == 0x7F || msdos::isSjisLead(c)) ? ' ' : char(c);
    }
  }
  return out;
}

CommandResult ErasePuzzleData(Game& g) {
  platform::Platform& p = g.p;
  CloseBox(g);
  for (;;) {
    int16_t index = 1;
    int listError = 0;
    {
      ErrorCatcher catcher(g);
      FillPuzzleList(g, index, g.gs.PuzzleName);
      listError = catcher.error();
    }
    if (listError != 0) {
      // A drive that cannot be read is told of; nothing is erased.
      ShowDiskError(g, listError);
      return CommandResult::Reopen();
    }
    const int16_t chosen = ChooseFromList(g, g.FileList, kListColumn, 1);
    if (chosen < 0) return CommandResult::OpenEntry(-chosen);
    if (chosen == 0) return CommandResult::Reopen();
    const std::string name = g.FileList[size_t(chosen)];
    const int16_t answer = ChooseFromList(g, g.menus.ConfirmList, kConfirmColumn, kOk);
    if (answer < 0) return CommandResult::OpenEntry(-answer);
    if (answer == 0) return CommandResult::Reopen();
    if (answer == kCancel) continue;
    // A file that went away meanwhile only makes the list shorter; one that cannot be
    // erased is told of, and the list shows it still.
    int error = 0;
    {
      ErrorCatcher catcher(g);
      if (FileExists(g, name)) p.DeleteFiles(name);
      error = catcher.error();
    }
    if (error != 0 && error != platform::err::kFileNotFound) {
      ShowMessageBox(g, 4, 42, {{1, 0, name, 0, 7}, {2, 0, GameText(g, Text::kCannotErase) + NumberText(error), 0, 7}});
    }
  }
}

CommandResult ChangeDrive(Game& g) {
  platform::Platform& p = g.p;
  GameState& gs = g.gs;
  CloseBox(g);
  platform::Bytes previous;
  {
    // The current drive may itself have become unreadable; then there is none to go back to.
    ErrorCatcher catcher(g);
    previous = p.CurrentDirectory();
  }
  g.menus.DriveList[0] = GameText(g, Text::kDriveTitle);
  const int16_t r = ChooseFromList(g, g.menus.DriveList, kListColumn, gs.DriveChoice);
  if (r < 0) return CommandResult::OpenEntry(-r);
  if (r == 0) return CommandResult::Reopen();
  gs.DeviceErrorFlag = 0;
  ArmErrorTrap(g);
  p.SelectDrive(char('A' + r - 1));
  p.CurrentDirectory();  // fails when the drive has no medium
  if (gs.DeviceErrorFlag) {
    // The trap stays armed from here on.
    if (!previous.empty()) p.SelectDrive(previous[0]);
  } else {
    p.DisarmTrap();
    gs.DriveChoice = r;
    DrawStatusPanel(g);
  }
  return CommandResult::Reopen();
}

CommandResult ShowIntroduction(Game& g) {
  CloseBox(g);
  const int count = g.IntroCount;
  if (count == 0) {
    SetBox(g, 13, 6, 3, 30, 7, 0, 2);
    OpenBox(g);
    BoxText(g, 1, 2, g.IntroError ? GameText(g, Text::kDataUnreadable) + NumberText(g.IntroError) : GameText(g, Text::kNoData), 0, 7);
    return CommandResult::Reopen();
  }
  SetBox(g, 13, 6, int16_t(count + 2), 42, 7, 0, 2);
  OpenBox(g);
  for (int k = 0; k < count && size_t(k) < g.IntroLines.size(); ++k) {
    if (!g.IntroLines[size_t(k)].empty()) BoxText(g, k + 1, 2, CutIntroLine(g.IntroLines[size_t(k)]), 0, 7);
  }
  return CommandResult::Reopen();
}

}  // namespace tx::game

#include "ui/error-traps.h"

#include "platform/errors.h"
#include "platform/formats/dos-name.h"
#include "platform/sjis.h"
#include "shell/state/game.h"
#include "ui/menu-window.h"
#include "ui/message-box.h"

namespace tx::game {

ErrorCatcher::ErrorCatcher(Game& g) : g_(g), hadTrap_(g.p.trapArmed()) {
  g_.p.ArmTrap([this](int error) {
    if (error_ == 0) error_ = error;
  });
}

ErrorCatcher::~ErrorCatcher() {
  if (hadTrap_) {
    ArmErrorTrap(g_);
  } else {
    g_.p.DisarmTrap();
  }
}

bool FileExists(Game& g, std::string_view name) {
  if (!isValidDosName(name)) return false;
  return !g.p.FindFirst(name).empty();
}

bool FileExistsOnDisk(Game& g, std::string_view name, int& error) {
  ErrorCatcher catcher(g);
  const bool listed = FileExists(g, name);
  error = catcher.error();
  return listed && error == 0;
}

void ShowDiskError(Game& g, int error) {
  ShowMessageBox(g, 3, 42, {{1, 0, platform::sj("ディスクを読めません") + NumberText(error), 0, 7}});
}

std::string NumberText(int32_t value) {
  if (value < 0) return "-" + std::to_string(-int64_t(value));
  return " " + std::to_string(value);
}

void ShowMessageBox(Game& g, int height, int width, std::initializer_list<BoxLine> lines) {
  CloseBox(g);
  SetBox(g, 13, 6, int16_t(height), int16_t(width), 7, 0, 2);
  OpenBox(g);
  for (const BoxLine& l : lines) BoxText(g, l.row, l.column, l.text, l.foreground, l.background);
}

int16_t ChooseFromList(Game& g, const std::vector<std::string>& items, int column, int highlight) {
  int16_t selected = int16_t(highlight);
  int16_t row = 2;
  int16_t col = int16_t(column);
  const int16_t result = MenuChoose(g, items, 0, selected, 1, g.PickedItems, row, col);
  const int n = int(items.size()) - 1;
  // A free-standing window gives an item, an escape or a menu-bar entry; anything else
  // counts as an escape.
  if (result > n) return 0;
  return result;
}

void ErrorTrap(Game& g, int error) {
  g.gs.DeviceErrorFlag = 1;
  switch (error) {
    case platform::err::kDeviceUnavailable:
    case platform::err::kDiskNotReady:
    case platform::err::kPathNotFound:
      return;  // the armed step sees the flag and recovers
    default:
      break;
  }
  platform::Platform& p = g.p;
  p.Bell();
  p.ClearText();
  p.TextPrint(platform::sj(kUnexpectedErrorText), false);
  p.TextPrintNumber(error, true);
  p.EndProgram();
}

void ArmErrorTrap(Game& g) {
  g.p.ArmTrap([&g](int error) { ErrorTrap(g, error); });
}

}  // namespace tx::game

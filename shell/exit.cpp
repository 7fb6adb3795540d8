#include "shell/exit.h"

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "shell/game.h"
#include "ui/sound-effects.h"

namespace tx::game {

void ExitGame(Game& g) {
  platform::Platform& p = g.p;
  if (g.gs.MousePresent) MouseHide(g);
  // Both graphics pages and the text screen end blank.
  p.SelectPages(1, 0);
  p.ClearAll();
  p.SelectPages(0, 0);
  p.ClearAll();
  PlaySound(g, 6);
  const bool afterBackupItem = g.gs.MenuEntry == 4 && g.gs.LastMenuResult == 2;
  if (afterBackupItem && !g.gs.GameRunning) p.TextPrint(platform::sj(kNoBackupText), true);
  p.TextColour(7, 0);
  p.TextPrint(platform::sj(kFarewellText), true);
  p.TextPrint("", true);
  p.TextPrint(kPresentedText, true);
  p.EndProgram();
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

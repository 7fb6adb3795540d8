/*
 * Handles errors raised by the platform's services through its trap. ErrorCatcher notes the first
 * number for its caller to ask about, while ErrorTrap flags a device error or ends the program. A
 * catcher takes the trap over for its lifetime, then arms ErrorTrap again or leaves none.
 */
#include "ui/error-traps.h"

#include "platform/errors.h"
#include "shell/state/game.h"
#include "ui/texts.h"

namespace tx::game {

// trapArmed() is asked before the catcher arms its own trap, so the destructor knows what to put
// back.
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
  p.TextPrint(GameText(g, Text::kUnexpectedError), false);
  p.TextPrintNumber(error, true);
  p.EndProgram();
}

void ArmErrorTrap(Game& g) {
  g.p.ArmTrap([&g](int error) { ErrorTrap(g, error); });
}

}  // namespace tx::game

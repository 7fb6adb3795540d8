#include "shell/program/tesserix.h"

#include "machine/machine.h"
#include "platform/platform.h"
#include "shell/menu-dispatch.h"
#include "shell/start-up.h"
#include "shell/state/control.h"
#include "shell/state/game.h"

namespace tx::game {

void RunTesserix(Game& g) {
  StartUp(g);
  bool play = false;
  // The top loop: every transfer that never returns lands here and goes on from here.
  for (;;) {
    try {
      if (play) {
        play = false;
        if (g.commands.playStart) g.commands.playStart(g);
      }
      MainLoop(g);
    } catch (const PlaySignal&) {
      play = true;
    } catch (const MainLoopSignal&) {
      play = false;
    }
  }
}

namespace {
// As DIR lists it.
constexpr uint32_t kProgramFileSize = 112'448;

int TesserixMain(machine::ProgramContext& ctx) {
  platform::Platform p(ctx.machine);
  Game g(p, DefaultCommands());
  try {
    RunTesserix(g);
  } catch (const platform::ProgramEnd& end) {
    return end.code;
  }
  return 0;
}
}  // namespace

void registerTesserix(machine::Machine& m) {
  m.programs.add("TESSERIX.EXE", TesserixMain, kProgramFileSize);
}

}  // namespace tx::game

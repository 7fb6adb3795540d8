#include "shell/program/tesserix.h"

#include <string>

#include "machine/machine.h"
#include "machine/programs/programs.h"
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

// English when the program's DOS environment holds LANG=EN (the host's command list
// sets it); Japanese, the game's own, otherwise.
Language EnvironmentLanguage(machine::Machine& m, uint16_t psp) {
  const auto lang = machine::environmentValue(m, psp, "LANG");
  return lang == "EN" || lang == "en" ? Language::kEnglish : Language::kJapanese;
}

int TesserixMain(machine::ProgramContext& ctx) {
  platform::Platform p(ctx.machine);
  Game g(p, DefaultCommands());
  g.language = EnvironmentLanguage(ctx.machine, ctx.psp);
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

#include "shell/program/tesserix.h"

#include <string>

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

// English when the program's DOS environment holds LANG=EN (the host's command list
// sets it); Japanese, the game's own, otherwise.
Language EnvironmentLanguage(machine::Machine& m, uint16_t psp) {
  const uint16_t env = m.memory.read16(psp, 0x2C);
  if (env == 0) return Language::kJapanese;
  std::string entry;
  for (uint16_t off = 0; off < 0x8000; ++off) {
    const char c = char(m.memory.read8(env, off));
    if (c != '\0') {
      entry += c;
    } else if (entry.empty()) {
      break;
    } else if (entry == "LANG=EN" || entry == "LANG=en") {
      return Language::kEnglish;
    } else {
      entry.clear();
    }
  }
  return Language::kJapanese;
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

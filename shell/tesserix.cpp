/*
 * Registers the game as a program of the machine and turns its end into an exit code.
 */
#include "shell/tesserix.h"

#include "machine/machine.h"
#include "platform/platform.h"
#include "shell/control.h"
#include "shell/game.h"

namespace tx::game {

namespace {
// As DIR lists it.
constexpr uint32_t kProgramFileSize = 112'448;

int TesserixMain(machine::ProgramContext& ctx) {
  // g keeps a reference to p, so p must be declared first.
  platform::Platform p(ctx.machine);
  Game g(p);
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

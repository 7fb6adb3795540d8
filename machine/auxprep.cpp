/*
 * A program entry point that does nothing and returns 0.
 */
#include "machine/programs.h"

namespace tx::machine {

int auxprepMain(ProgramContext&) { return 0; }

}  // namespace tx::machine

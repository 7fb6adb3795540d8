/*
 * A program body that touches no machine state and succeeds at once.
 */
#include "machine/programs/programs.h"

namespace tx::machine {

int auxprepMain(ProgramContext&) { return 0; }

}  // namespace tx::machine

#pragma once

namespace tx::machine {
class Machine;
}

namespace tx::game {
// Puts TESSERIX.EXE on the machine's boot drive.
void registerTesserix(machine::Machine& m);
}  // namespace tx::game

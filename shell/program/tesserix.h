#pragma once

namespace tx::machine {
class Machine;
}

namespace tx::game {
struct Game;

// Puts TESSERIX.EXE on the machine's boot drive.
void registerTesserix(machine::Machine& m);

// The program: StartUp, then the main loop and play in turn until the program ends
// (platform::ProgramEnd passes out of it).
void RunTesserix(Game& g);
}  // namespace tx::game

#pragma once

namespace tx::game {

struct Game;

// The start-up steps, up to the main loop: screen, mouse, tables, the pause, the
// background and the title, the defaults, the random seed, the menu texts and the
// empty play screen.
void StartUp(Game& g);
// Puts GameState to its start-up defaults (the date and drive from the platform).
void SetDefaults(Game& g);
// Allocates the program's tables.
void AllocateTables(Game& g);
// Opens the start menu again and again; never returns.
[[noreturn]] void MainLoop(Game& g);

}  // namespace tx::game

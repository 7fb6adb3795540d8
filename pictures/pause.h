#pragma once

namespace tx::game {

struct Game;

// Measures g.loopsPerSecond: the passes of the counting loop (one event poll each) in
// one second, with a one-second timer event.
void CalibratePause(Game& g);
// Waits `seconds`, measured by the machine's clock (a timer event), polling events as
// every loop does.
void Pause(Game& g, double seconds);

}  // namespace tx::game

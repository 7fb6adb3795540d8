#include "shell/control.h"

#include "shell/game.h"
#include "shell/start-up.h"

namespace tx::game {

void JumpToPlay(Game&) { throw PlaySignal{}; }
void ContinueMainLoop(Game&) { throw MainLoopSignal{}; }

NestingGuard::NestingGuard(Game& g) : g_(g) { ++g_.nesting; }
NestingGuard::~NestingGuard() { --g_.nesting; }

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

}  // namespace tx::game

/*
 * Leaves nested shell code by throwing; NestingGuard's destructor restores g.nesting as the stack
 * unwinds.
 */
#include "shell/state/control.h"

#include "shell/state/game.h"

namespace tx::game {

void JumpToPlay(Game&) { throw PlaySignal{}; }
void ContinueMainLoop(Game&) { throw MainLoopSignal{}; }

NestingGuard::NestingGuard(Game& g) : g_(g) { ++g_.nesting; }
NestingGuard::~NestingGuard() { --g_.nesting; }

}  // namespace tx::game
